package com.tavrin.corvel;

/** Desktop stand-in of the shell's network listener. */
public final class NetworkConnectivityListener {
    static {
        System.loadLibrary("corvel");
    }

    private NetworkConnectivityListener() {}

    /** "wifi", "mobile", or anything else for no network. */
    public static native void nativeUpdateNetworkStatus(String status);
}
