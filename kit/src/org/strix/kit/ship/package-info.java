/**
 * Shipping a built launcher: the packaging of an application around it. Above the kit's
 * library ({@code org.strix.kit}) and beside {@code imports}; the command line sits above both.
 */
package org.strix.kit.ship;
