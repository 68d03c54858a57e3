package org.strix.splash;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.nio.file.Paths;

/**
 * Talks to the launcher's splash screen through the communication file the
 * launcher names in the system property {@code strix.commFile}. Without that
 * property (the application was not started by the launcher) every call does
 * nothing.
 *
 * <p>Each call appends one message to the file: {@code M<text>|} sets the
 * status line, {@code Q|} asks the launcher to close the splash and end.
 * Texts are encoded in the platform's ANSI code page (the charset named by
 * {@code sun.jnu.encoding}, else the default charset), the one the launcher
 * reads them in; a launcher whose code page is UTF-8 says so in the property
 * {@code strix.commEncoding}, and that charset is used instead. A character that cannot be written as itself, because it is
 * a zero or a '|' or encodes to bytes holding one, becomes a space;
 * characters the code page lacks become '?'. A status text is cut to 2047
 * bytes. The launcher reads no more than 8191 bytes of the file, so a status
 * message that would pass that limit is dropped (said once on
 * {@link System#err}); two bytes always stay free for the quit message.
 */
public final class Splash {
    static final String PROPERTY = "strix.commFile";
    static final String ENCODING_PROPERTY = "strix.commEncoding";
    static final String EXE_PATH_PROPERTY = "strix.exePath";
    static final String SECOND_STARTS_PROPERTY = "strix.secondStarts";
    static final String RESTART_EXIT_CODE_PROPERTY = "strix.restartExitCode";
    static final String RESTART_COUNT_PROPERTY = "strix.restartCount";
    static final int HIGHEST_EXIT_CODE = 255;
    static final int TEXT_LIMIT = 2047;
    static final int FILE_LIMIT = 8191;
    private static final byte[] QUIT = {'Q', '|'};

    // State of the file named by the property; a new name starts afresh.
    private static String path;
    private static long written;
    private static boolean quitSent;
    private static boolean warnedFull;
    private static boolean broken;
    private static SecondStarts secondStarts;

    private Splash() {
    }

    /** True when the application was started by the launcher and the file can be written. */
    public static synchronized boolean available() {
        return current() != null;
    }

    /**
     * The full path of the launcher that started the application, as Windows
     * reports it (case kept), or null when no launcher passed it: one built
     * without {@code exePathProperty}, or no launcher at all. Useful to find
     * files installed beside the executable.
     */
    public static String exePath() {
        String path = System.getProperty(EXE_PATH_PROPERTY);
        return path == null || path.isEmpty() ? null : path;
    }

    /** Shows text on the splash's status line. */
    public static synchronized void status(String text) {
        if (current() == null || quitSent) {
            return;
        }
        byte[] body = encode(text == null ? "" : text);
        byte[] message = new byte[body.length + 2];
        message[0] = 'M';
        System.arraycopy(body, 0, message, 1, body.length);
        message[message.length - 1] = '|';
        if (written + message.length > FILE_LIMIT - QUIT.length) {
            if (!warnedFull) {
                warnedFull = true;
                System.err.println("strix splash: the communication file is full;"
                        + " later status messages are dropped");
            }
            return;
        }
        append(message);
    }

    /** Asks the launcher to close the splash and end; later calls do nothing. */
    public static synchronized void quit() {
        if (current() == null || quitSent) {
            return;
        }
        if (written + QUIT.length > FILE_LIMIT) {
            System.err.println("strix splash: the communication file is full; quit dropped");
            return;
        }
        append(QUIT);
        quitSent = true;
    }

    /** Receives what a second start of the application was given. */
    public interface SecondStartListener {
        /**
         * Called on the library's own thread, once per second start and in
         * the order of the starts.
         *
         * @param arguments what the second start's {@code main} would have
         *        received: the user's arguments without {@code -J} options or
         *        those the launcher adds itself
         * @param workingDirectory the second start's current directory, to
         *        resolve relative file names against
         */
        void secondStart(String[] arguments, String workingDirectory);
    }

    /**
     * Hands each later start of the application to the listener instead of
     * starting another copy. Works with a launcher built with
     * {@code singleInstance} and {@code forwardSecondStarts}; otherwise (no
     * property {@code strix.secondStarts}) it does nothing. Starts made
     * before this call are kept by the launcher and delivered now: at most
     * the 64 newest, none older than two minutes. The call marks the
     * launcher's folder as listened to, naming this process (on Java 9 and
     * later), so a second start relies on the application to open what it
     * was given; without the mark a second start also says when the
     * application shows no window. A later call replaces the listener; null
     * stops the delivery and takes the mark back, and starts wait again.
     */
    public static synchronized void onSecondStart(SecondStartListener listener) {
        String folder = System.getProperty(SECOND_STARTS_PROPERTY);
        if (folder == null || folder.isEmpty()) {
            return;
        }
        if (secondStarts == null) {
            secondStarts = new SecondStarts(new HandoverStore(Paths.get(folder)));
        }
        secondStarts.listen(listener);
    }

    /**
     * Ends the VM with the exit code the launcher restarts on
     * ({@code restartExitCode}), so the launcher starts the application again
     * with the same runtime and arguments. Returns, doing nothing, when the
     * launcher was not built for restarts. Runs the shutdown hooks as
     * {@link System#exit} does, so it must not be called from one.
     */
    public static void restart() {
        int code = restartExitCode();
        if (code != 0) {
            System.exit(code);
        }
    }

    /** How often the launcher has restarted the application: 0 on a first start. */
    public static int restartCount() {
        int count = number(System.getProperty(RESTART_COUNT_PROPERTY));
        return Math.max(count, 0);
    }

    static int restartExitCode() {
        int code = number(System.getProperty(RESTART_EXIT_CODE_PROPERTY));
        return code >= 1 && code <= HIGHEST_EXIT_CODE ? code : 0;
    }

    private static int number(String text) {
        if (text == null) {
            return 0;
        }
        try {
            return Integer.parseInt(text.trim());
        } catch (NumberFormatException e) {
            return 0;
        }
    }

    private static String current() {
        String name = System.getProperty(PROPERTY);
        if (name == null || name.isEmpty()) {
            return null;
        }
        if (!name.equals(path)) {
            path = name;
            // Whatever is in the file already counts against the limit.
            written = new File(name).length();
            quitSent = false;
            warnedFull = false;
            broken = false;
        }
        return broken ? null : path;
    }

    static Charset ansiCharset() {
        // The launcher's word wins: a runtime may report another code page
        // than the one the launcher reads in.
        Charset named = supported(System.getProperty(ENCODING_PROPERTY));
        if (named == null) {
            named = supported(System.getProperty("sun.jnu.encoding"));
        }
        return named != null ? named : Charset.defaultCharset();
    }

    private static Charset supported(String name) {
        try {
            if (name != null && Charset.isSupported(name)) {
                return Charset.forName(name);
            }
        } catch (IllegalArgumentException e) {
            // An odd name: the next guess is taken.
        }
        return null;
    }

    static byte[] encode(String text) {
        Charset charset = ansiCharset();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        for (int i = 0; i < text.length(); ) {
            int codePoint = text.codePointAt(i);
            i += Character.charCount(codePoint);
            byte[] bytes = new String(Character.toChars(codePoint)).getBytes(charset);
            if (bytes.length == 0 || contains(bytes, (byte) 0) || contains(bytes, (byte) '|')) {
                bytes = " ".getBytes(StandardCharsets.US_ASCII);
            }
            if (out.size() + bytes.length > TEXT_LIMIT) {
                break;
            }
            out.write(bytes, 0, bytes.length);
        }
        return out.toByteArray();
    }

    private static boolean contains(byte[] bytes, byte value) {
        for (byte b : bytes) {
            if (b == value) {
                return true;
            }
        }
        return false;
    }

    private static void append(byte[] message) {
        // Append, write only; the launcher keeps reading while we write.
        try (FileOutputStream out = new FileOutputStream(path, true)) {
            out.write(message);
            written += message.length;
        } catch (IOException e) {
            broken = true;
            System.err.println("strix splash: cannot write " + path + ": " + e.getMessage());
        }
    }
}
