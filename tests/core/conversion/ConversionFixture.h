#pragma once

#include "core/conversion/ConversionTools.h"
#include "platform/FileOps.h"
#include "platform/PrivateTemp.h"
#include "platform/ProcessRunner.h"
#include "support/ProcessGroups.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace kelvane::test {

// Real files and programs; `hidden` programs are reported as not installed. LibreOffice is
// started through a launcher that notes the process group of each run, and every such group must
// be gone when the test ends: other programs on the machine may run LibreOffice too, so nothing
// is judged by name.
class ConversionFixture : public ::testing::Test {
protected:
    ConversionTools tools() const {
        ConversionTools t = ConversionTools::system();
        const QSet<QString> hiddenPrograms = hidden;
        const QString officeLauncher = launcher();
        t.finder = [hiddenPrograms, officeLauncher](const QString& name) {
            if (hiddenPrograms.contains(name))
                return QString();
            const QString found = ProcessRunner::findInProgramFolders(name);
            return name == QLatin1String("soffice") && !found.isEmpty() ? officeLauncher : found;
        };
        return t;
    }

    void TearDown() override {
        for (const QByteArray& line : readFile(m_officeGroups).split('\n')) {
            const qint64 group = line.toLongLong();
            if (group <= 0)
                continue;
            EXPECT_TRUE(QTest::qWaitFor([group] { return processesInGroup(group).isEmpty(); }, 20000))
                << "LibreOffice run " << group << " left processes behind";
        }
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

private:
    QString launcher() const {
        const QString soffice = ProcessRunner::findInProgramFolders(QStringLiteral("soffice"));
        if (soffice.isEmpty() || QFileInfo::exists(m_officeLauncher))
            return m_officeLauncher;
        writeFile(m_officeLauncher, "#!/bin/sh\necho $$ >> \"" + QFile::encodeName(m_officeGroups) + "\"\nexec \"" +
                                        QFile::encodeName(soffice) + "\" \"$@\"\n");
        QFile::setPermissions(m_officeLauncher, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return m_officeLauncher;
    }

    QString m_tools = makeTempFolder(QStringLiteral("tools"));
    QString m_officeLauncher = m_tools + QStringLiteral("/soffice");
    QString m_officeGroups = m_tools + QStringLiteral("/groups");
};

} // namespace kelvane::test
