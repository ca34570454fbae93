package com.tavrin.corvel;

/** A shell without the platform calls: loads the library, nothing more. */
public final class corvel {
    static {
        System.loadLibrary("corvel");
    }

    private corvel() {}
}
