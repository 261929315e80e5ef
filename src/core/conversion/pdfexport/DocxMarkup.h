#pragma once

#include "core/conversion/pdfexport/PageAnalysis.h"

#include <QString>
#include <QStringList>

namespace kelvane {

// WordprocessingML pieces of the layout-preserving DOCX export. Lengths come in points and are
// written in the package's units, rounded half away from zero.

qint64 emu(double points);
qint64 twips(double points);

// The page picture anchored behind the text; it takes drawing ids `drawingId` and `drawingId + 1`.
QString docxPictureRun(int pageNumber, double pageWidth, double pageHeight, int drawingId,
                       const QString& relationshipId);

// Paragraph `index` (from 0) of a page as a floating text box; empty when none of its lines is
// worth writing.
QString docxTextBoxRun(const ParaBlock& paragraph, int pageNumber, int index, int drawingId, double pageWidth,
                       double pageHeight);

QString docxSectionProperties(double pageWidth, double pageHeight);

// One page: its runs in a paragraph that carries (or, for the last page, is followed by) the
// page's section properties.
QString docxPageParagraph(const QString& runs, const QString& sectionProperties, bool lastPage);

QString docxDocumentXml(const QStringList& pageParagraphs);
// `pictures` holds (relationship id, page number) pairs in order.
QString docxDocumentRelationshipsXml(const QList<QPair<QString, int>>& pictures);
QString docxContentTypesXml();
QString docxPackageRelationshipsXml();

} // namespace kelvane
