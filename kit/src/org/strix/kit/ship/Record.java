package org.strix.kit.ship;

import java.io.ByteArrayInputStream;
import java.nio.charset.StandardCharsets;
import java.util.HashSet;
import java.util.Set;
import javax.xml.XMLConstants;
import javax.xml.parsers.DocumentBuilder;
import javax.xml.parsers.DocumentBuilderFactory;
import org.w3c.dom.Element;
import org.w3c.dom.Node;

/**
 * What an earlier package wrote, read from its WiX source: the app folder's files and folders.
 * Only a source that carries the kit's mark counts; anything else is a file of someone else's.
 */
final class Record {
    final Set<String> files = new HashSet<>();
    final Set<String> folders = new HashSet<>();

    private Record() {
    }

    /** The record in a source, or null when the kit did not write it (or it no longer reads as one). */
    static Record read(byte[] bytes, String appName) {
        String text = new String(bytes, StandardCharsets.UTF_8);
        int second = text.indexOf('\n');
        if (!text.startsWith("<?xml") || second < 0 || !text.startsWith(Wxs.MARK, second + 1))
            return null;
        Element root;
        try {
            DocumentBuilderFactory factory = DocumentBuilderFactory.newInstance();
            factory.setNamespaceAware(false);
            factory.setFeature("http://apache.org/xml/features/disallow-doctype-decl", true);
            factory.setAttribute(XMLConstants.ACCESS_EXTERNAL_DTD, "");
            factory.setExpandEntityReferences(false);
            DocumentBuilder builder = factory.newDocumentBuilder();
            builder.setErrorHandler(new org.xml.sax.helpers.DefaultHandler());
            root = builder.parse(new ByteArrayInputStream(bytes)).getDocumentElement();
        } catch (Exception e) {
            // Not well-formed: edited by hand, so no longer the kit's record.
            return null;
        }
        Element install = find(root, "INSTALLDIR");
        if (install == null)
            return null;
        Record record = new Record();
        String prefix = appName + "/";
        for (Node n = install.getFirstChild(); n != null; n = n.getNextSibling())
            record.walk(n, "", prefix);
        return record;
    }

    private static Element find(Element e, String id) {
        if (e.getTagName().equals("Directory") && id.equals(e.getAttribute("Id")))
            return e;
        for (Node n = e.getFirstChild(); n != null; n = n.getNextSibling()) {
            if (n instanceof Element) {
                Element found = find((Element) n, id);
                if (found != null)
                    return found;
            }
        }
        return null;
    }

    private void walk(Node n, String folder, String prefix) {
        if (!(n instanceof Element))
            return;
        Element e = (Element) n;
        String path = folder;
        if (e.getTagName().equals("Directory")) {
            path = folder + e.getAttribute("Name") + "/";
            folders.add(path.substring(0, path.length() - 1));
        } else if (e.getTagName().equals("File")) {
            String source = e.getAttribute("Source");
            if (source.startsWith(prefix))
                files.add(source.substring(prefix.length()));
        }
        for (Node c = e.getFirstChild(); c != null; c = c.getNextSibling())
            walk(c, path, prefix);
    }
}
