package org.strix.kit.picture;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** Picture files far larger than any picture the kit takes. */
class PictureFileTest {
    @Test
    void aFileLargerThanAnyPictureIsRefusedUnread(@TempDir Path folder) throws IOException {
        Path huge = folder.resolve("splash.bmp");
        // Sparse: a size no real splash or icon has, without writing it.
        try (RandomAccessFile file = new RandomAccessFile(huge.toFile(), "rw")) {
            file.write(new byte[] {'B', 'M'});
            file.setLength(1L << 30);
        }
        String refused = "cannot be read: larger than 80 MiB, more than any splash picture or icon";
        assertEquals(refused, PictureCheck.bitmapProblem(huge));
        assertEquals(refused, PictureCheck.iconProblem(huge));
        Files.delete(huge);
    }
}
