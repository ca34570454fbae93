package com.tavrin.corvel;

/** Desktop stand-in of the shell's device UUID. */
public final class uuid {
    private uuid() {}

    public static String getUUID() {
        StandIn.record("uuid.getUUID");
        return StandIn.answer("uuid.getUUID", "", "stand-in-uuid");
    }
}
