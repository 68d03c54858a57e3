package org.strix.kit.ship;

import java.nio.charset.StandardCharsets;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.Locale;
import java.util.UUID;

/**
 * Name-based UUIDs of version 5 (SHA-1), which the installer's codes are made of: the same
 * names give the same codes on every build host, so a rebuild of a version is the same
 * product. The JDK's own name-based UUIDs are version 3 (MD5), hence this.
 */
final class Uuid5 {
    /**
     * The namespace of the upgrade codes the kit derives from companyName/appName. Fixed once:
     * a changed namespace would change every shipped application's upgrade code, and its next
     * version would install beside the old one instead of replacing it.
     */
    static final UUID NAMESPACE = UUID.fromString("26ca4d8f-072b-4afe-8e54-067f4b9980ab");
    private static final int VERSION_BYTE = 6, VARIANT_BYTE = 8, UUID_BYTES = 16;

    private Uuid5() {
    }

    static UUID of(UUID namespace, String name) {
        MessageDigest sha1;
        try {
            sha1 = MessageDigest.getInstance("SHA-1");
        } catch (NoSuchAlgorithmException e) {
            throw new IllegalStateException("the JDK has no SHA-1", e);
        }
        byte[] space = new byte[UUID_BYTES];
        long high = namespace.getMostSignificantBits(), low = namespace.getLeastSignificantBits();
        for (int i = 0; i < 8; i++) {
            space[i] = (byte) (high >>> (56 - 8 * i));
            space[8 + i] = (byte) (low >>> (56 - 8 * i));
        }
        sha1.update(space);
        byte[] hash = sha1.digest(name.getBytes(StandardCharsets.UTF_8));
        hash[VERSION_BYTE] = (byte) ((hash[VERSION_BYTE] & 0x0F) | 0x50);
        hash[VARIANT_BYTE] = (byte) ((hash[VARIANT_BYTE] & 0x3F) | 0x80);
        long h = 0, l = 0;
        for (int i = 0; i < 8; i++) {
            h = (h << 8) | (hash[i] & 0xFF);
            l = (l << 8) | (hash[8 + i] & 0xFF);
        }
        return new UUID(h, l);
    }

    /** As the WiX source writes it: upper case, no braces. */
    static String text(UUID uuid) {
        return uuid.toString().toUpperCase(Locale.ROOT);
    }

    /** A GUID as a user writes it, with or without braces, in any case; null when it is none. */
    static UUID parse(String text) {
        String t = text.startsWith("{") && text.endsWith("}") ? text.substring(1, text.length() - 1) : text;
        // UUID.fromString takes shortened groups too ("1-2-3-4-5"); a GUID has 8-4-4-4-12 digits.
        if (t.length() != 36)
            return null;
        for (int i = 0; i < t.length(); i++) {
            char c = t.charAt(i);
            boolean dash = i == 8 || i == 13 || i == 18 || i == 23;
            boolean hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            if (dash ? c != '-' : !hex)
                return null;
        }
        return UUID.fromString(t);
    }
}
