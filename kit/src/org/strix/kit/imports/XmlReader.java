package org.strix.kit.imports;

import java.io.IOException;
import java.io.InputStream;
import java.util.ArrayDeque;
import java.util.Deque;
import javax.xml.XMLConstants;
import javax.xml.parsers.ParserConfigurationException;
import javax.xml.parsers.SAXParser;
import javax.xml.parsers.SAXParserFactory;
import org.xml.sax.Attributes;
import org.xml.sax.InputSource;
import org.xml.sax.Locator;
import org.xml.sax.SAXException;
import org.xml.sax.SAXParseException;
import org.xml.sax.helpers.DefaultHandler;

/**
 * Reads an XML file into a tree of elements with their line numbers. No
 * document type is accepted and nothing outside the file is ever fetched: a
 * configuration is plain elements, and a file that asks for more is not one.
 * Elements with neither text nor children are left out, as the GUI editor
 * writes every field whether it is set or not.
 */
final class XmlReader {
    private static final String DOCTYPE_FEATURE =
            "http://apache.org/xml/features/disallow-doctype-decl";

    private XmlReader() {
    }

    /** Far more than any configuration or pom is: the GUI editor writes a few KiB. */
    static final int MAX_FILE_BYTES = 1 << 20;
    /** Far more than any element of a configuration holds, and more than the launcher could. */
    static final int MAX_TEXT_CHARS = 64 << 10;

    /** Thrown for a file that is not well-formed XML, with the line. */
    static class NotXml extends Exception {
        private static final long serialVersionUID = 1L;
        final int line;

        NotXml(int line, String message) {
            super(message);
            this.line = line;
        }
    }

    /** Thrown for well-formed XML that no configuration is: too large. */
    static final class TooLarge extends NotXml {
        private static final long serialVersionUID = 1L;

        TooLarge(int line, String message) {
            super(line, message);
        }
    }

    /** An element's text over the bound, from the handler through the parser. */
    private static final class TextTooLong extends SAXException {
        private static final long serialVersionUID = 1L;
        final int line;

        TextTooLong(int line, String message) {
            super(message);
            this.line = line;
        }
    }

    static XmlElement read(InputStream in) throws IOException, NotXml {
        Handler handler = new Handler();
        try {
            SAXParser parser = factory().newSAXParser();
            parser.setProperty(XMLConstants.ACCESS_EXTERNAL_DTD, "");
            parser.setProperty(XMLConstants.ACCESS_EXTERNAL_SCHEMA, "");
            parser.parse(new InputSource(in), handler);
        } catch (TextTooLong e) {
            throw new TooLarge(e.line, e.getMessage());
        } catch (SAXException e) {
            throw notXml(e);
        } catch (ParserConfigurationException e) {
            throw new IllegalStateException("the JDK's XML parser cannot be made safe", e);
        }
        if (handler.root == null)
            throw new NotXml(0, "no element");
        return handler.root;
    }

    /** The refusal of a file over {@link #MAX_FILE_BYTES}, which the caller measures. */
    static TooLarge tooLargeFile() {
        return new TooLarge(0, "more than " + (MAX_FILE_BYTES >> 20) + " MiB, which no"
                + " configuration is: nothing is imported");
    }

    private static NotXml notXml(SAXException e) {
        if (!(e instanceof SAXParseException))
            return new NotXml(0, plain(e.getMessage()));
        String message = plain(e.getMessage());
        if (message.contains(DOCTYPE_FEATURE))
            message = "a DOCTYPE is refused: a configuration is plain elements, and the import"
                    + " reads nothing outside the file; remove the <!DOCTYPE ...>";
        return new NotXml(Math.max(((SAXParseException) e).getLineNumber(), 0), message);
    }

    private static SAXParserFactory factory() throws ParserConfigurationException, SAXException {
        SAXParserFactory f = SAXParserFactory.newInstance();
        f.setNamespaceAware(true);
        f.setValidating(false);
        f.setXIncludeAware(false);
        f.setFeature(XMLConstants.FEATURE_SECURE_PROCESSING, true);
        f.setFeature(DOCTYPE_FEATURE, true);
        f.setFeature("http://xml.org/sax/features/external-general-entities", false);
        f.setFeature("http://xml.org/sax/features/external-parameter-entities", false);
        f.setFeature("http://apache.org/xml/features/nonvalidating/load-external-dtd", false);
        return f;
    }

    private static String plain(String message) {
        return message == null ? "malformed" : message.replaceAll("\\s+", " ").trim();
    }

    /** Far deeper than any configuration or pom nests; the tree is walked by recursion. */
    static final int MAX_DEPTH = 256;

    private static final class Handler extends DefaultHandler {
        private Locator locator;
        private XmlElement root;
        private final Deque<XmlElement> open = new ArrayDeque<>();
        private final Deque<StringBuilder> texts = new ArrayDeque<>();

        @Override
        public void setDocumentLocator(Locator l) {
            locator = l;
        }

        @Override
        public void startElement(String uri, String local, String qName, Attributes attributes)
                throws SAXParseException {
            if (open.size() >= MAX_DEPTH)
                throw new SAXParseException("elements nested deeper than " + MAX_DEPTH
                        + ", which no configuration is", locator);
            String name = local == null || local.isEmpty() ? qName : local;
            int line = locator == null ? 0 : locator.getLineNumber();
            XmlElement e = new XmlElement(name, line, open.peek());
            if (open.isEmpty())
                root = e;
            else
                open.peek().add(e);
            open.push(e);
            texts.push(new StringBuilder());
        }

        @Override
        public void characters(char[] ch, int start, int length) {
            texts.peek().append(ch, start, length);
        }

        @Override
        public void endElement(String uri, String local, String qName) throws TextTooLong {
            XmlElement e = open.pop();
            String text = texts.pop().toString().strip();
            if (e.children().isEmpty() && text.length() > MAX_TEXT_CHARS)
                throw new TextTooLong(e.line(), e.name() + ": a text of more than " + MAX_TEXT_CHARS
                        + " characters, which no configuration holds: nothing is imported");
            e.setText(e.children().isEmpty() ? text : "");
            if (e.isEmpty() && !open.isEmpty())
                open.peek().remove(e);
        }
    }
}
