package com.tavrin.corvel;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;

/**
 * Shared state of the desktop stand-ins: every call the native library makes
 * into the shell is recorded as "Class.method|arg|arg...", and answers can
 * be set per key ("Class.method" or "Class.method:firstArgument"), made
 * null, or made to throw.
 */
public final class StandIn {
    private static final List<String> calls = Collections.synchronizedList(new ArrayList<>());
    private static final Map<String, String> answers = new ConcurrentHashMap<>();
    private static final Set<String> nullAnswers = ConcurrentHashMap.newKeySet();
    private static final Set<String> throwing = ConcurrentHashMap.newKeySet();
    private static volatile Thread lastCallThread;
    private static volatile String lastText;

    private StandIn() {}

    static void record(String method, Object... args) {
        StringBuilder entry = new StringBuilder(method);
        for (Object arg : args) {
            entry.append('|').append(arg);
            if (arg instanceof String) lastText = (String) arg;
        }
        lastCallThread = Thread.currentThread();
        calls.add(entry.toString());
    }

    /** The answer for a call, or the fallback; may be null or throw when so configured. */
    static String answer(String method, String firstArgument, String fallback) {
        String specific = method + ":" + firstArgument;
        for (String key : new String[] {specific, method}) {
            if (throwing.contains(key)) throw new IllegalStateException("stand-in told to throw: " + key);
            if (nullAnswers.contains(key)) return null;
            String value = answers.get(key);
            if (value != null) return value;
        }
        return fallback;
    }

    public static void setAnswer(String key, String value) { answers.put(key, value); }
    public static void setNullAnswer(String key) { nullAnswers.add(key); }
    public static void setThrowing(String key) { throwing.add(key); }

    public static String[] takeCalls() {
        synchronized (calls) {
            String[] copy = calls.toArray(new String[0]);
            calls.clear();
            return copy;
        }
    }

    public static Thread lastCallThread() { return lastCallThread; }
    public static String lastText() { return lastText; }

    public static void reset() {
        takeCalls();
        answers.clear();
        nullAnswers.clear();
        throwing.clear();
        lastCallThread = null;
        lastText = null;
    }
}
