package org.strix.kit.pe;

import org.strix.kit.io.Blob;
import org.strix.kit.io.FileIo;
import org.strix.kit.io.Refusal;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Path;

/** A launcher read as far as its image reaches; what follows (a jar, a signature) stays in the file. */
public final class Base implements AutoCloseable {
    private static final int HEAD_SIZE = 4096;
    /** The kit's own bases, of the two kinds. */
    static final String GUI_RESOURCE = "/org/strix/kit/bases/launcher.exe",
            CONSOLE_RESOURCE = "/org/strix/kit/bases/launcher-console.exe";

    public final String name;
    public final Blob blob;
    public final byte[] image;
    private final FileIo.Input input;

    /** The most one array holds: an image the headers claim to be larger is no base the kit can use. */
    private static final long MAX_IMAGE = Integer.MAX_VALUE - 8;

    private Base(String name, Blob blob, FileIo.Input input) throws Refusal {
        this.name = name;
        this.blob = blob;
        this.input = input;
        long size = blob.size();
        byte[] head = blob.read(0, (int) Math.min(size, HEAD_SIZE));
        // The headers may claim more than the first bytes hold: read on until they are all in.
        for (int round = 0; round < 4; round++) {
            long extent = Pe.imageExtent(head, size);
            if (extent <= head.length)
                break;
            if (extent > MAX_IMAGE)
                throw new Refusal("its headers claim an image of more than 2 GiB, which no launcher"
                        + " is");
            head = blob.read(0, (int) extent);
        }
        this.image = head;
    }

    public static Base open(Path path) throws Refusal {
        FileIo.Input in = FileIo.open(path);
        try {
            return new Base(path.toString(), in.blob, in);
        } catch (RuntimeException | Refusal e) {
            in.close();
            throw e;
        }
    }

    static Base of(String name, byte[] bytes) throws Refusal {
        return new Base(name, Blob.of(bytes), null);
    }

    /** The base the kit carries, of the kind asked for. */
    public static Base builtIn(boolean console) throws Refusal {
        String resource = console ? CONSOLE_RESOURCE : GUI_RESOURCE;
        String name = resource.substring(resource.lastIndexOf('/') + 1) + " (inside the kit)";
        try (InputStream in = Base.class.getResourceAsStream(resource)) {
            if (in == null)
                throw new Refusal("the kit holds no " + resource.substring(resource.lastIndexOf('/') + 1)
                        + "; name a base with --base");
            return of(name, in.readAllBytes());
        } catch (IOException e) {
            throw new Refusal("cannot read the kit's base: " + FileIo.reason(e));
        }
    }

    public Pe pe() throws Refusal {
        return Pe.read(image, blob.size());
    }

    @Override
    public void close() {
        if (input != null)
            input.close();
    }
}
