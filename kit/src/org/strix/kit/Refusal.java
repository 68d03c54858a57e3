package org.strix.kit;

/** A file the kit cannot use, with the reason as the messages give it. */
final class Refusal extends Exception {
    private static final long serialVersionUID = 1L;

    Refusal(String why) {
        super(why, null, false, false);
    }

    String why() {
        return getMessage();
    }
}
