package com.tavrin.corvel;

/** Desktop stand-in of the shell's main class: the library's native entries and its platform calls. */
public final class corvel {
    static {
        System.loadLibrary("corvel");
    }

    private corvel() {}

    public static native void nativeExecuteFunctionByHandler(int handler);
    public static native void nativeExecuteFunctionByHandlerWithString(int handler, String text);
    public static native void nativeExecuteGlobalFunction(String functionName);
    public static native void nativeExecuteGlobalFunctionWithString(String functionName, String argument);
    public static native void nativeExecuteFuncTesselCallback(int eventId, String data);
    public static native void nativePurgeCacheData();
    /** The text-entry dialog's answer; any thread. */
    public static native void nativeSetEditTextDialogResult(String text);

    /** Answers the configured text; by default echoes the request. */
    public static String doPlatformAction(String json) {
        StandIn.record("corvel.doPlatformAction", json);
        return StandIn.answer("corvel.doPlatformAction", json, json);
    }

    public static void showProgress(int style) {
        StandIn.record("corvel.showProgress", style);
    }

    public static void showEditTextDialog(String title, String text, int inputMode, int inputFlag, int returnType,
                                          int maxLength) {
        StandIn.record("corvel.showEditTextDialog", title, text, inputMode, inputFlag, returnType, maxLength);
    }
}
