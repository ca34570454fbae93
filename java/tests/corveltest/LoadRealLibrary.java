package corveltest;

import com.tavrin.corvel.NetworkConnectivityListener;
import com.tavrin.corvel.VideoHelper;
import com.tavrin.corvel.corvel;

/**
 * Loads the shipped libcorvel.so from java.library.path and calls the
 * entries that are harmless in a process without a game running.
 */
public final class LoadRealLibrary {
    private LoadRealLibrary() {}

    public static void main(String[] args) {
        NetworkConnectivityListener.nativeUpdateNetworkStatus("wifi");
        VideoHelper.nativeExecuteVideoCallback(123456, 0);
        corvel.nativeSetEditTextDialogResult("unasked");
        corvel.nativeExecuteFuncTesselCallback(1, "{}");
        System.out.println("libcorvel loaded and answered");
    }
}
