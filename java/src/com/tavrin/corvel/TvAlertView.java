package com.tavrin.corvel;

/** Desktop stand-in of the shell's alerts. */
public final class TvAlertView {
    private TvAlertView() {}

    public static void alert(String title, String message) {
        StandIn.record("TvAlertView.alert", title, message);
    }

    public static void alertWithOneButton(String title, String message, String button, int tag) {
        StandIn.record("TvAlertView.alertWithOneButton", title, message, button, tag);
    }

    public static void alertWithTwoButton(String title, String message, String button1, int tag1, String button2,
                                          int tag2) {
        StandIn.record("TvAlertView.alertWithTwoButton", title, message, button1, tag1, button2, tag2);
    }
}
