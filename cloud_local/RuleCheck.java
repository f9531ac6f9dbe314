import net.sf.saxon.s9api.DocumentBuilder;
import net.sf.saxon.s9api.Processor;
import net.sf.saxon.s9api.QName;
import net.sf.saxon.s9api.XdmDestination;
import net.sf.saxon.s9api.XdmNode;
import net.sf.saxon.s9api.XsltExecutable;
import net.sf.saxon.s9api.XsltTransformer;

import javax.xml.XMLConstants;
import javax.xml.transform.stream.StreamSource;
import javax.xml.validation.Schema;
import javax.xml.validation.SchemaFactory;
import javax.xml.validation.Validator;
import java.io.BufferedInputStream;
import java.io.ByteArrayInputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/**
 * The local gateway's rule check, one JVM for every document: the UBL 2.1 invoice schema and the
 * two compiled rule sets (EN 16931 and the Saudi rules) are loaded once.
 *
 * Usage: java -cp Saxon-HE.jar RuleCheck.java DATA_DIR
 * DATA_DIR holds Schemas/xsds/UBL2.1/ and Rules/schematrons/. Prints {"ready":true} once loaded.
 * Then reads, for each document, a line with its length in bytes followed by that many bytes of
 * XML, and answers one JSON line: {"messages":[{"type","code","category","message"}...]} with type
 * "ERROR" or "WARNING", or {"failure": text} when the document could not be checked at all.
 */
public class RuleCheck {
    private static final String SVRL = "http://purl.oclc.org/dsdl/svrl";

    private record RuleSet(String category, XsltExecutable xslt) {}

    private static String json(String s) {
        StringBuilder b = new StringBuilder("\"");
        for (char c : s.toCharArray()) {
            switch (c) {
                case '"' -> b.append("\\\"");
                case '\\' -> b.append("\\\\");
                case '\n' -> b.append("\\n");
                case '\r' -> b.append("\\r");
                case '\t' -> b.append("\\t");
                default -> {
                    if (c < 0x20) b.append(String.format("\\u%04x", (int) c));
                    else b.append(c);
                }
            }
        }
        return b.append('"').toString();
    }

    private static String message(String type, String code, String category, String text) {
        return "{\"type\":" + json(type) + ",\"code\":" + json(code) + ",\"category\":" + json(category)
            + ",\"message\":" + json(text.trim().replaceAll("\\s+", " ")) + "}";
    }

    // A line of ASCII digits, or null at the end of the input.
    private static String readLine(InputStream in) throws IOException {
        StringBuilder b = new StringBuilder();
        for (;;) {
            int c = in.read();
            if (c < 0) return b.length() == 0 ? null : b.toString();
            if (c == '\n') return b.toString();
            b.append((char) c);
        }
    }

    private static byte[] readBytes(InputStream in, int n) throws IOException {
        byte[] out = in.readNBytes(n);
        if (out.length != n) throw new IOException("the document ended early");
        return out;
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 1) {
            System.err.println("usage: RuleCheck DATA_DIR");
            System.exit(2);
        }
        File data = new File(args[0]);
        SchemaFactory factory = SchemaFactory.newInstance(XMLConstants.W3C_XML_SCHEMA_NS_URI);
        Schema schema = factory.newSchema(new File(data, "Schemas/xsds/UBL2.1/xsd/maindoc/UBL-Invoice-2.1.xsd"));
        Processor processor = new Processor(false);
        List<RuleSet> rules = new ArrayList<>();
        rules.add(new RuleSet("EN", processor.newXsltCompiler().compile(
            new StreamSource(new File(data, "Rules/schematrons/CEN-EN16931-UBL.xsl")))));
        rules.add(new RuleSet("KSA", processor.newXsltCompiler().compile(
            new StreamSource(new File(data, "Rules/schematrons/20210819_ZATCA_E-invoice_Validation_Rules.xsl")))));
        DocumentBuilder builder = processor.newDocumentBuilder();

        PrintStream out = new PrintStream(System.out, false, StandardCharsets.UTF_8);
        out.println("{\"ready\":true}");
        out.flush();
        InputStream in = new BufferedInputStream(System.in);
        for (;;) {
            String header = readLine(in);
            if (header == null) return;
            byte[] xml = readBytes(in, Integer.parseInt(header.trim()));
            String answer;
            try {
                List<String> messages = new ArrayList<>();
                // Every schema fault, not only the first.
                Validator validator = schema.newValidator();
                validator.setErrorHandler(new org.xml.sax.helpers.DefaultHandler() {
                    @Override public void error(org.xml.sax.SAXParseException e) {
                        messages.add(message("ERROR", "XSD_SCHEMA_ERROR", "XSD", e.getMessage()));
                    }
                    @Override public void fatalError(org.xml.sax.SAXParseException e) throws org.xml.sax.SAXException {
                        messages.add(message("ERROR", "XSD_SCHEMA_ERROR", "XSD", e.getMessage()));
                        throw e;
                    }
                });
                boolean wellFormed = true;
                try {
                    validator.validate(new StreamSource(new ByteArrayInputStream(xml)));
                } catch (org.xml.sax.SAXException e) {
                    wellFormed = false;  // a fatal error: already among the messages
                }
                if (wellFormed) {
                    XdmNode document = builder.build(new StreamSource(new ByteArrayInputStream(xml)));
                    for (RuleSet set : rules) {
                        XsltTransformer t = set.xslt().load();
                        t.setInitialContextNode(document);
                        XdmDestination report = new XdmDestination();
                        t.setDestination(report);
                        t.transform();
                        for (XdmNode a : (Iterable<XdmNode>) report.getXdmNode().select(
                                net.sf.saxon.s9api.streams.Steps.descendant(SVRL, "failed-assert"))::iterator) {
                            String flag = a.getAttributeValue(new QName("flag"));
                            String id = a.getAttributeValue(new QName("id"));
                            StringBuilder text = new StringBuilder();
                            for (XdmNode child : (Iterable<XdmNode>) a.select(
                                    net.sf.saxon.s9api.streams.Steps.child(SVRL, "text"))::iterator) {
                                text.append(child.getStringValue());
                            }
                            messages.add(message("warning".equals(flag) ? "WARNING" : "ERROR",
                                id == null ? "" : id, set.category(), text.toString()));
                        }
                    }
                }
                answer = "{\"messages\":[" + String.join(",", messages) + "]}";
            } catch (Exception e) {
                answer = "{\"failure\":" + json(String.valueOf(e.getMessage())) + "}";
            }
            out.println(answer);
            out.flush();
        }
    }
}
