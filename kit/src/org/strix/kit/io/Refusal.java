package org.strix.kit.io;

/** A file the kit cannot use, with the reason as the messages give it. */
public final class Refusal extends Exception {
    private static final long serialVersionUID = 1L;

    public Refusal(String why) {
        super(why, null, false, false);
    }

    public String why() {
        return getMessage();
    }
}
