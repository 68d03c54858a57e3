package com.example.hello;

/** The smallest application: the launcher's jar runs it. */
public final class Main {
    private Main() {
    }

    public static void main(String[] args) {
        System.out.println("Hello from the jar inside the launcher");
    }
}
