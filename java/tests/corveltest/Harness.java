package corveltest;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

/**
 * Loads the shell classes through their own class loader, as an Android
 * application's classes are: the system class loader (the one FindClass
 * uses on native threads) cannot see them.
 */
public final class Harness {
    private Harness() {}

    /** A loader over the given directories (path-separator list); initialises the shell class, which loads the library. */
    public static ClassLoader open(String directories) throws Exception {
        String[] parts = directories.split(File.pathSeparator);
        URL[] urls = new URL[parts.length];
        for (int i = 0; i < parts.length; ++i) urls[i] = new File(parts[i]).toURI().toURL();
        ClassLoader loader = new URLClassLoader(urls, Harness.class.getClassLoader());
        Class.forName("com.tavrin.corvel.corvel", true, loader);
        return loader;
    }

    public static Class<?> load(ClassLoader loader, String name) throws Exception {
        return Class.forName(name, true, loader);
    }
}
