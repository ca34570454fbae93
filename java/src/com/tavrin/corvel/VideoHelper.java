package com.tavrin.corvel;

/** Desktop stand-in of the shell's video widgets; widgets are numbered from 0. */
public final class VideoHelper {
    static {
        System.loadLibrary("corvel");
    }

    private static int nextIndex = 0;

    private VideoHelper() {}

    /** Playback events: 0 playing, 1 paused, 2 stopped, 3 completed, 4 overlay button. */
    public static native void nativeExecuteVideoCallback(int index, int event);

    public static synchronized int createVideoWidget() {
        int index = nextIndex++;
        StandIn.record("VideoHelper.createVideoWidget", index);
        return index;
    }

    public static void removeVideoWidget(int index) { StandIn.record("VideoHelper.removeVideoWidget", index); }
    public static void setVideoUrl(int index, int type, String source) {
        StandIn.record("VideoHelper.setVideoUrl", index, type, source);
    }
    public static void setVideoRect(int index, int left, int top, int width, int height) {
        StandIn.record("VideoHelper.setVideoRect", index, left, top, width, height);
    }
    public static void startVideo(int index) { StandIn.record("VideoHelper.startVideo", index); }
    public static void pauseVideo(int index) { StandIn.record("VideoHelper.pauseVideo", index); }
    public static void resumeVideo(int index) { StandIn.record("VideoHelper.resumeVideo", index); }
    public static void stopVideo(int index) { StandIn.record("VideoHelper.stopVideo", index); }
    public static void seekVideoTo(int index, int milliseconds) {
        StandIn.record("VideoHelper.seekVideoTo", index, milliseconds);
    }
    public static void setVideoVisible(int index, boolean visible) {
        StandIn.record("VideoHelper.setVideoVisible", index, visible);
    }
    public static void setVideoKeepRatioEnabled(int index, boolean enabled) {
        StandIn.record("VideoHelper.setVideoKeepRatioEnabled", index, enabled);
    }
}
