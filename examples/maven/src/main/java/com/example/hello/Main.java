package com.example.hello;

import org.apache.commons.lang3.StringUtils;

/** The smallest application with a dependency: the launcher holds its jar, lib beside it the dependency. */
public final class Main {
    private Main() {
    }

    public static void main(String[] args) {
        System.out.println(StringUtils.joinWith(" ", "Hello", "from", "the", "jar", "inside", "the", "launcher"));
    }
}
