package corveltest;

import com.tavrin.corvel.CorvelRenderer;
import com.tavrin.corvel.NetworkConnectivityListener;
import com.tavrin.corvel.StandIn;
import com.tavrin.corvel.VideoHelper;
import com.tavrin.corvel.corvel;

/** Calls the library's native entries the way the shell does, and checks texts on the Java side. */
public final class Probe {
    /** Latin, CJK and an emoji (a surrogate pair). */
    public static final String SAMPLE = "h\u00e9llo \u4e16\u754c \uD83D\uDE00";

    private Probe() {}

    public static void callCorvelEntries() {
        corvel.nativeExecuteFunctionByHandler(7);
        corvel.nativeExecuteFunctionByHandlerWithString(8, SAMPLE);
        corvel.nativeExecuteGlobalFunction("onResumeGame");
        corvel.nativeExecuteGlobalFunctionWithString("onPayResult", SAMPLE);
        corvel.nativeExecuteFuncTesselCallback(5, "{\"code\":0}");
        corvel.nativePurgeCacheData();
    }

    public static void callWithNulls() {
        corvel.nativeExecuteFunctionByHandlerWithString(9, null);
        corvel.nativeExecuteGlobalFunctionWithString(null, null);
    }

    public static void callWithText(String text) {
        corvel.nativeExecuteFunctionByHandlerWithString(10, text);
    }

    public static void reportNetwork(String status) {
        NetworkConnectivityListener.nativeUpdateNetworkStatus(status);
    }

    public static void callRendererEntries() {
        CorvelRenderer.nativeInit(1080, 1920);
        CorvelRenderer.nativeRender();
        CorvelRenderer.nativeTouchesBegin(1, 10.5f, 20f);
        CorvelRenderer.nativeTouchesMove(new int[] {1, 2}, new float[] {11f, 30f}, new float[] {21f, 40f});
        // Arrays of different lengths: only the touches all of them describe.
        CorvelRenderer.nativeTouchesMove(new int[] {1, 2}, new float[] {12f}, new float[] {22f, 41f});
        CorvelRenderer.nativeTouchesEnd(1, 13f, 23f);
        CorvelRenderer.nativeTouchesCancel(new int[] {2}, new float[] {31f}, new float[] {42f});
        CorvelRenderer.nativeTouchesMove(new int[0], new float[0], new float[0]);
        CorvelRenderer.nativeTouchesCancel(null, null, null);
        CorvelRenderer.nativeOnPause();
        CorvelRenderer.nativeOnResume();
    }

    public static void videoEvent(int index, int event) {
        VideoHelper.nativeExecuteVideoCallback(index, event);
    }

    public static void editTextResult(String text) {
        corvel.nativeSetEditTextDialogResult(text);
    }

    public static boolean lastTextEquals(String expected) {
        return expected.equals(StandIn.lastText());
    }

    public static boolean lastTextIsSample() {
        return lastTextEquals(SAMPLE);
    }
}
