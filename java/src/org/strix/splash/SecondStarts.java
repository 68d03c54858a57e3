package org.strix.splash;

import java.io.IOException;
import java.nio.file.ClosedWatchServiceException;
import java.nio.file.FileSystems;
import java.nio.file.StandardWatchEventKinds;
import java.nio.file.WatchKey;
import java.nio.file.WatchService;
import java.util.List;
import java.util.concurrent.TimeUnit;

/**
 * Delivers the records of a hand-over store to the application's listener
 * on a thread of its own, one at a time and in the order of the starts. The
 * folder is watched for new files; a look every second also covers a
 * folder that cannot be watched, or one that was removed and made again.
 */
final class SecondStarts {
    static final long LOOK_MILLIS = 1000;

    private final HandoverStore store;
    private Splash.SecondStartListener listener;
    private Thread thread;
    private boolean stopped;
    private boolean warnedFailure;

    SecondStarts(HandoverStore store) {
        this.store = store;
    }

    synchronized void listen(Splash.SecondStartListener newListener) {
        listener = newListener;
        if (newListener != null) {
            store.markListening();
        } else {
            store.unmarkListening();
        }
        if (thread == null && !stopped) {
            thread = new Thread(this::run, "strix second starts");
            thread.setDaemon(true);
            thread.start();
        }
        notifyAll();
    }

    /** Ends the thread (for tests); records not yet taken stay in the folder. */
    void stop() throws InterruptedException {
        Thread running;
        synchronized (this) {
            stopped = true;
            running = thread;
            notifyAll();
        }
        if (running != null) {
            running.interrupt();
            running.join();
        }
    }

    private synchronized Splash.SecondStartListener awaitListener() throws InterruptedException {
        while (listener == null && !stopped) {
            wait();
        }
        return stopped ? null : listener;
    }

    private void run() {
        WatchService watcher = null;
        WatchKey key = null;
        try {
            for (;;) {
                Splash.SecondStartListener current = awaitListener();
                if (current == null) {
                    return;
                }
                if (watcher == null) {
                    watcher = newWatcher();
                }
                if (watcher != null && (key == null || !key.isValid())) {
                    key = register(watcher);
                }
                deliverWaiting(current);
                if (watcher == null || key == null) {
                    Thread.sleep(LOOK_MILLIS);
                    continue;
                }
                WatchKey signalled = watcher.poll(LOOK_MILLIS, TimeUnit.MILLISECONDS);
                if (signalled != null) {
                    signalled.pollEvents();
                    signalled.reset();
                }
            }
        } catch (InterruptedException | ClosedWatchServiceException e) {
            // Stopped.
        } finally {
            if (watcher != null) {
                try {
                    watcher.close();
                } catch (IOException e) {
                    // Nothing is left to watch.
                }
            }
        }
    }

    private static WatchService newWatcher() {
        try {
            return FileSystems.getDefault().newWatchService();
        } catch (IOException | UnsupportedOperationException e) {
            return null;
        }
    }

    private WatchKey register(WatchService watcher) {
        try {
            return store.folder().register(watcher, StandardWatchEventKinds.ENTRY_CREATE,
                    StandardWatchEventKinds.ENTRY_MODIFY);
        } catch (IOException e) {
            return null;
        }
    }

    // Records once taken are handed on even when the listener was removed
    // meanwhile: they are no longer in the folder.
    private void deliverWaiting(Splash.SecondStartListener taker) {
        List<HandoverStore.Record> records;
        try {
            records = store.takeWaiting(System.currentTimeMillis());
        } catch (IOException e) {
            // The folder is gone or unreadable for now; the next look tries again.
            return;
        }
        for (HandoverStore.Record record : records) {
            Splash.SecondStartListener current;
            synchronized (this) {
                current = listener != null ? listener : taker;
            }
            try {
                current.secondStart(record.arguments, record.workingDirectory);
            } catch (RuntimeException e) {
                if (!warnedFailure) {
                    warnedFailure = true;
                    System.err.println("strix splash: the second-start listener failed: " + e);
                }
            }
        }
    }
}
