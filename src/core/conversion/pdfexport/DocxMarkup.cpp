/*
 * Builds the XML text of a DOCX package by joining strings, with no state kept between calls. Each
 * page becomes a set of runs, one for the background picture and one per text box, which are
 * wrapped in a page paragraph with the section properties and then joined into the document part.
 * The caller supplies the drawing ids, relationship ids and page numbers, and has to keep them
 * consistent between the runs, the relationships part and the picture files. Positions and sizes
 * are measured from the page's top left corner.
 */
#include "core/conversion/pdfexport/DocxMarkup.h"

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {

// Starts each of the four package parts built below, so they have to be encoded as UTF-8 when
// written.
const QString kXmlDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
const QString kPictureNamespace = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");
const QString kShapeNamespace = QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordprocessingShape");
const QString kPackageRelationships = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");

QString n(qint64 value) {
    return QString::number(value);
}

// Font size in the half points that w:sz takes, held between 6 and 96 pt: 10.3 pt gives 21, 4 pt
// gives 12 and 200 pt gives 192. The upper limit is tested before rounding, so a huge size never
// reaches llround.
qint64 halfPoints(double fontSize) {
    const double size = std::max(fontSize, 6.0);
    const qint64 s = size < 96 ? std::llround(size * 2) : 192;
    return std::max<qint64>(s, 12);
}

// Makes each kept line a paragraph of its own with a single run, so line breaks stay where the PDF
// had them instead of depending on the reader's fonts.
QString lineParagraphs(const QList<TextBlock>& kept, qint64 spacingTwips, bool centred) {
    QString out;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const TextBlock& line = kept[i];
        out += QStringLiteral("<w:p><w:pPr>");
        // Exact spacing holds the lines at the measured pitch, in twentieths of a point. The last
        // line, or a lone one, has no line below to keep a distance from and takes automatic
        // single spacing, where 240 means one line.
        if (kept.size() > 1 && i < kept.size() - 1)
            out += QStringLiteral("<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"") + n(spacingTwips) +
                   QStringLiteral("\" w:lineRule=\"exact\"/>");
        else
            out += QStringLiteral("<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>");
        if (centred)
            out += QStringLiteral("<w:jc w:val=\"center\"/>");
        out += QStringLiteral("</w:pPr><w:r><w:rPr>");
        if (line.bold)
            out += QStringLiteral("<w:b/>");
        if (line.italic)
            out += QStringLiteral("<w:i/>");
        // w:sz covers ordinary text and w:szCs complex scripts such as Arabic, so both carry the
        // same size.
        const QString size = n(halfPoints(line.fontSize));
        // Without xml:space="preserve" a reader may drop spaces at the start or end of the line.
        out += QStringLiteral("<w:sz w:val=\"") + size + QStringLiteral("\"/><w:szCs w:val=\"") + size +
               QStringLiteral("\"/>") + QStringLiteral("</w:rPr><w:t xml:space=\"preserve\">") +
               xmlEscaped(line.text) + QStringLiteral("</w:t></w:r></w:p>");
    }
    return out;
}

} // namespace

// A point is 12700 EMU, the unit of DrawingML offsets and extents: a page width of 612 pt gives
// 7772400.
qint64 emu(double points) {
    return std::llround(points * 12700);
}

// A point is 20 twips, the unit of page sizes and line spacing: 612 pt gives 12240.
qint64 twips(double points) {
    return std::llround(points * 20);
}

// The anchor sits at offset 0,0 of the page, behind the text and without wrapping, so the picture
// covers the page and moves nothing. The size appears twice, as the anchor's extent and as the
// picture's own transform, and the two have to agree. The name page_N.png is only a label; the
// image itself is found through relationshipId, which must match an entry in the document's
// relationships.
QString docxPictureRun(int pageNumber, double pageWidth, double pageHeight, int drawingId,
                       const QString& relationshipId) {
    const QString we = n(emu(pageWidth));
    const QString he = n(emu(pageHeight));
    return QStringLiteral(
               "<w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
               "relativeHeight=\"1\" behindDoc=\"1\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
               "<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"page\"><wp:posOffset>0</wp:posOffset>"
               "</wp:positionH><wp:positionV relativeFrom=\"page\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
               "<wp:extent cx=\"") +
           we + QStringLiteral("\" cy=\"") + he +
           QStringLiteral("\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapNone/><wp:docPr id=\"") +
           n(drawingId) + QStringLiteral("\" name=\"PageBackground") + n(pageNumber) +
           QStringLiteral("\"/><wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\"/>"
                          "</wp:cNvGraphicFramePr><a:graphic><a:graphicData uri=\"") +
           kPictureNamespace + QStringLiteral("\"><pic:pic><pic:nvPicPr><pic:cNvPr id=\"") + n(drawingId + 1) +
           QStringLiteral("\" name=\"page_") + n(pageNumber) +
           QStringLiteral(".png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"") +
           relationshipId +
           QStringLiteral("\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm>"
                          "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"") +
           we + QStringLiteral("\" cy=\"") + he +
           QStringLiteral("\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
                          "</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>");
}

// Takes the position, width, font size and kept lines from placeParagraph, which the HTML export
// uses too, and writes the same box twice: as a DrawingML shape for readers that know "wps", and
// as a VML shape in the fallback for the others. The caller should use up a drawing id only when
// the result is not empty.
QString docxTextBoxRun(const ParaBlock& p, int pageNumber, int index, int drawingId, double pageWidth,
                       double pageHeight) {
    const ParaPlacement place = placeParagraph(p, pageWidth, pageHeight);
    if (place.kept.isEmpty())
        return {};
    const double left = place.left;
    const double top = place.top;
    const double width = place.width;
    // Leaves room for at least one line of the paragraph's font: at 12 pt, a height of 10 gives
    // max(17.4, 14) = 17.4, and a height of 14 gives max(17.4, 18) = 18.
    const double height = std::max(1.45 * place.fontSize, p.h + 4);
    // With no measured pitch the line distance is 1.2 times the font size, so 12 pt gives 288
    // twips.
    const qint64 spacing = place.pitch ? twips(*place.pitch) : std::llround(place.fontSize * 1.2 * 20);
    const QString lines = lineParagraphs(place.kept, spacing, p.align == QLatin1String("center"));
    // Starts at 10, above the picture's relativeHeight of 1, and rises with the index, so later
    // paragraphs lie over earlier ones. The fallback uses the same number as its z-index.
    const QString layer = n(index + 10);
    // Page and paragraph counted from 1, such as 2_1 for the first on page 2. The page number
    // keeps the VML shape ids apart between pages.
    const QString name = n(pageNumber) + QLatin1Char('_') + n(index + 1);
    const QString widthEmu = n(emu(width));
    const QString heightEmu = n(emu(height));
    // Offsets and sizes are EMU in the DrawingML half and points in the VML half, so a change to
    // the geometry has to be made in both. Zero insets put the text at the box's edge, and
    // wrap="none" with no autofit keeps a reader from breaking lines again or resizing the box
    // when its font runs wider than the PDF's.
    return QStringLiteral(
               "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor distT=\"0\" "
               "distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" relativeHeight=\"") +
           layer +
           QStringLiteral("\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos "
                          "x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"page\"><wp:posOffset>") +
           n(emu(left)) +
           QStringLiteral("</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"page\"><wp:posOffset>") +
           n(emu(top)) + QStringLiteral("</wp:posOffset></wp:positionV><wp:extent cx=\"") + widthEmu +
           QStringLiteral("\" cy=\"") + heightEmu +
           QStringLiteral("\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapNone/><wp:docPr id=\"") +
           n(drawingId) + QStringLiteral("\" name=\"TextBox_") + name +
           QStringLiteral("\"/><wp:cNvGraphicFramePr/><a:graphic><a:graphicData uri=\"") + kShapeNamespace +
           QStringLiteral("\"><wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
                          "<a:ext cx=\"") +
           widthEmu + QStringLiteral("\" cy=\"") + heightEmu +
           QStringLiteral("\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:noFill/><a:ln>"
                          "<a:noFill/></a:ln></wps:spPr><wps:txbx><w:txbxContent>") +
           lines +
           QStringLiteral("</w:txbxContent></wps:txbx><wps:bodyPr rot=\"0\" vert=\"horz\" wrap=\"none\" "
                          "lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\" anchor=\"t\"><a:noAutofit/></wps:bodyPr>"
                          "</wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>"
                          "<mc:Fallback><w:pict><v:shape id=\"VmlBox_") +
           name + QStringLiteral("\" style=\"position:absolute;margin-left:") + fixed2(left) +
           QStringLiteral("pt;margin-top:") + fixed2(top) + QStringLiteral("pt;width:") + fixed2(width) +
           QStringLiteral("pt;height:") + fixed2(height) + QStringLiteral("pt;z-index:") + layer +
           QStringLiteral(";mso-position-horizontal-relative:page;mso-position-vertical-relative:page\" "
                          "filled=\"f\" stroked=\"f\"><v:textbox inset=\"0,0,0,0\"><w:txbxContent>") +
           lines +
           QStringLiteral("</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent>"
                          "</w:r>");
}

// The page size is set per section, which lets pages of different sizes share one document. All
// margins are zero, since the content is placed relative to the page and not to a text area.
QString docxSectionProperties(double pageWidth, double pageHeight) {
    return QStringLiteral("<w:sectPr><w:pgSz w:w=\"") + n(twips(pageWidth)) + QStringLiteral("\" w:h=\"") +
           n(twips(pageHeight)) +
           QStringLiteral("\"/><w:pgMar w:top=\"0\" w:right=\"0\" w:bottom=\"0\" w:left=\"0\" w:header=\"0\" "
                          "w:footer=\"0\" w:gutter=\"0\"/></w:sectPr>");
}

// In WordprocessingML, section properties inside a paragraph end the section there, and the next
// one starts on a new page by default. The last section's properties have to be a direct child of
// the body instead, after its final paragraph. Passing lastPage for the wrong page would therefore
// misplace a page break or give invalid markup.
QString docxPageParagraph(const QString& runs, const QString& sectionProperties, bool lastPage) {
    if (lastPage)
        return QStringLiteral("<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\"/></w:pPr>") + runs +
               QStringLiteral("</w:p>\n") + sectionProperties;
    return QStringLiteral("<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\"/>") + sectionProperties +
           QStringLiteral("</w:pPr>") + runs + QStringLiteral("</w:p>");
}

// The prefixes used by the runs are declared only here, so a new prefix in a run needs its
// namespace added. mc:Ignorable lets a reader that does not know "wps" carry on and take the
// fallback boxes.
QString docxDocumentXml(const QStringList& pageParagraphs) {
    return kXmlDeclaration +
           QStringLiteral(
               "\n<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
               "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
               "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
               "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
               "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
               "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
               "xmlns:v=\"urn:schemas-microsoft-com:vml\" "
               "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
               "mc:Ignorable=\"wps\">\n  <w:body>\n") +
           pageParagraphs.join(QLatin1Char('\n')) + QStringLiteral("\n  </w:body>\n</w:document>");
}

// Targets are relative to the word folder, so the pair (rId1, 3) points to word/media/page_3.png.
// The caller has to store the picture under that very name and use the same id in docxPictureRun.
QString docxDocumentRelationshipsXml(const QList<QPair<QString, int>>& pictures) {
    QStringList lines;
    for (const auto& [id, page] : pictures)
        lines << QStringLiteral("  <Relationship Id=\"") + id +
                     QStringLiteral("\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                    "relationships/image\" Target=\"media/page_") +
                     n(page) + QStringLiteral(".png\"/>");
    return kXmlDeclaration + QStringLiteral("\n<Relationships xmlns=\"") + kPackageRelationships +
           QStringLiteral("\">\n") + lines.join(QLatin1Char('\n')) + QStringLiteral("\n</Relationships>");
}

// Parts get their type by extension, except the main document, which needs its own entry because
// plain "xml" would not mark it as a word processing document. A picture format other than PNG
// would need another Default line.
QString docxContentTypesXml() {
    return kXmlDeclaration +
           QStringLiteral(
               "\n<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
               "  <Default Extension=\"rels\" "
               "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
               "  <Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
               "  <Default Extension=\"png\" ContentType=\"image/png\"/>\n"
               "  <Override PartName=\"/word/document.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>\n"
               "</Types>");
}

// This relationship is how a reader finds the main part, so its target has to match the name under
// which the document is stored.
QString docxPackageRelationshipsXml() {
    return kXmlDeclaration + QStringLiteral("\n<Relationships xmlns=\"") + kPackageRelationships +
           QStringLiteral("\">\n  <Relationship Id=\"rId1\" "
                          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                          "officeDocument\" Target=\"word/document.xml\"/>\n</Relationships>");
}

} // namespace kelvane
