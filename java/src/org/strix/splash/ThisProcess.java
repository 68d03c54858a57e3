package org.strix.splash;

import java.lang.reflect.Method;
import java.time.Instant;
import java.util.Optional;

/**
 * This process's id and creation time, as the launcher names a process. The
 * library runs on Java 8, which has no {@code ProcessHandle}: it is reached
 * by reflection where the runtime has it.
 */
final class ThisProcess {
    private ThisProcess() {
    }

    /**
     * The id and the creation time in milliseconds since 1970, or null when
     * the runtime gives either not.
     */
    static long[] idAndStart() {
        try {
            Class<?> handle = Class.forName("java.lang.ProcessHandle");
            Class<?> info = Class.forName("java.lang.ProcessHandle$Info");
            Object current = handle.getMethod("current").invoke(null);
            long id = (Long) handle.getMethod("pid").invoke(current);
            Object details = handle.getMethod("info").invoke(current);
            Method startInstant = info.getMethod("startInstant");
            Optional<?> start = (Optional<?>) startInstant.invoke(details);
            if (!start.isPresent()) {
                return null;
            }
            return new long[] {id, ((Instant) start.get()).toEpochMilli()};
        } catch (ReflectiveOperationException | RuntimeException e) {
            return null;
        }
    }
}
