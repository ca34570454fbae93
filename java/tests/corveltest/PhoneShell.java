package corveltest;

import com.tavrin.corvel.CorvelRenderer;

/** The shell's GL renderer as a phone drives it: surface, frames, one finger, pause and resume. */
public final class PhoneShell {
    private PhoneShell() {}

    public static void surfaceCreated(int width, int height) {
        CorvelRenderer.nativeInit(width, height);
    }

    public static void drawFrame() {
        CorvelRenderer.nativeRender();
    }

    public static void touchDown(int x, int y) {
        CorvelRenderer.nativeTouchesBegin(1, x, y);
    }

    public static void touchUp(int x, int y) {
        CorvelRenderer.nativeTouchesEnd(1, x, y);
    }

    public static void pause() {
        CorvelRenderer.nativeOnPause();
    }

    public static void resume() {
        CorvelRenderer.nativeOnResume();
    }
}
