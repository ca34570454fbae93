package com.tavrin.corvel;

/** Desktop stand-in of the publisher SDK bridge. */
public final class TvTessel {
    private TvTessel() {}

    public static String doAction(String name, String data) {
        StandIn.record("TvTessel.doAction", name, data);
        return StandIn.answer("TvTessel.doAction", name, "");
    }
}
