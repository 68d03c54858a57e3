package org.strix.kit.picture;

/** A failure with what to do instead. */
public final class BadPicture extends Exception {
    private static final long serialVersionUID = 1L;
    public final String hint;

    BadPicture(String why, String hint) {
        super(why, null, false, false);
        this.hint = hint;
    }
}
