package org.strix.kit;

/** strix-kit on the command line. */
public final class Main {
    private Main() {
    }

    public static void main(String[] args) {
        System.exit(Kit.run(args, Streams.out(), Streams.err()));
    }
}
