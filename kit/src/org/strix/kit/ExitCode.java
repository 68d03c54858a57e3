package org.strix.kit;

/**
 * The kit's exit codes, the one list: what the command line returns and what a
 * {@link KitFailure} carries.
 * <ul>
 * <li>{@link #DONE} 0: done (warnings, if any, were printed);
 * <li>{@link #UNUSABLE} 1: a file could not be used: the base launcher, a picture, the output or
 * its folder could not be read or written, the signing command failed, or the kit itself failed;
 * <li>{@link #WRONG} 2: the configuration or the command line is wrong: a refusal, nothing written.
 * </ul>
 */
public final class ExitCode {
    public static final int DONE = 0;
    public static final int UNUSABLE = 1;
    public static final int WRONG = 2;

    private ExitCode() {
    }
}
