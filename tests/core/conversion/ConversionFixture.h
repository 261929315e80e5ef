#pragma once

#include "core/conversion/ConversionTools.h"
#include "platform/FileOps.h"
#include "platform/PrivateTemp.h"
#include "platform/ProcessRunner.h"
#include "support/TempHome.h"

#include <QDir>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

namespace kelvane::test {

// Real files and programs; `hidden` programs are reported as not installed.
class ConversionFixture : public ::testing::Test {
protected:
    ConversionTools tools() const {
        ConversionTools t = ConversionTools::system();
        const QSet<QString> hiddenPrograms = hidden;
        t.finder = [hiddenPrograms](const QString& name) {
            return hiddenPrograms.contains(name) ? QString() : ProcessRunner::findInProgramFolders(name);
        };
        return t;
    }

    QString at(const QString& name) const { return folder + QLatin1Char('/') + name; }

    // Everything in the folder, hidden entries included.
    QStringList entries(const QString& where = {}) const {
        return QDir(where.isEmpty() ? folder : where)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }

    // Intermediate files left in the private temporary folder.
    static QStringList leftovers() {
        return QDir(privateTempFolder()).entryList({QStringLiteral("pindle_*")}, QDir::AllEntries | QDir::Hidden);
    }

    static QImage gradient(QSize size) {
        QImage image(size, QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), 90));
        return image;
    }

    QString writePicture(const QString& name, QSize size = QSize(40, 30), const char* format = nullptr) const {
        const QString path = at(name);
        EXPECT_TRUE(gradient(size).save(path, format)) << name.toStdString();
        return path;
    }

    QString folder = makeTempFolder(QStringLiteral("conv"));
    QSet<QString> hidden;
};

} // namespace kelvane::test
