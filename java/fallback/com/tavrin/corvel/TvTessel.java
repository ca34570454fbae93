package com.tavrin.corvel;

/** An SDK bridge whose doAction has another signature than the library expects. */
public final class TvTessel {
    private TvTessel() {}

    public static String doAction(String name) {
        return "wrong signature";
    }
}
