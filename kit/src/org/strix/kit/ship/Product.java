package org.strix.kit.ship;

import java.util.ArrayList;
import java.util.List;
import java.util.UUID;

/** What the installer says of the application: names, version, codes and what it adds to Windows. */
final class Product {
    String iniName = "";
    String appName = "";
    String productName = "";
    /** companyName, or "" without one. */
    String company = "";
    /** Version as the installer keeps it: two to four numbers. */
    String version = "";
    UUID upgradeCode;
    boolean perMachine;
    boolean desktopShortcut;
    final List<String> fileTypes = new ArrayList<>();
    String fileTypeDescription = "";
    /** supportUrl, or "". */
    String supportUrl = "";

    /** Windows Installer publishes a manufacturer always; without a company the product's name stands in. */
    String manufacturer() {
        return company.isEmpty() ? productName : company;
    }

    /** Windows Installer compares three numbers only: versions that agree in them are one product. */
    String threeNumbers() {
        String[] parts = version.split("\\.");
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < 3; i++)
            out.append(i == 0 ? "" : ".").append(i < parts.length ? parts[i] : "0");
        return out.toString();
    }

    UUID productCode() {
        return Uuid5.of(upgradeCode, threeNumbers());
    }

    /** The GUID of one component, stable across versions so that an upgrade replaces it in place. */
    String componentGuid(String name) {
        return Uuid5.text(Uuid5.of(upgradeCode, (perMachine ? "machine" : "user") + "/" + name));
    }
}
