package com.tavrin.corvel;

/** The GL renderer's native side: surface, frames, touches (frame pixels, top-left origin), pause and resume. */
public final class CorvelRenderer {
    static {
        System.loadLibrary("corvel");
    }

    private CorvelRenderer() {}

    public static native void nativeInit(int width, int height);
    public static native void nativeRender();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
}
