/*
 * Finds the name of the application that opens a file by default, by asking GIO for the file's
 * content type and then for that type's application.
 */
#include "platform/DefaultApplications.h"

#include <QFileInfo>

// Qt's "signals" keyword would rewrite a field name inside the GIO headers.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace kelvane {

namespace {

class GioDefaultApplications final : public DefaultApplications {
public:
    std::optional<QString> applicationName(const QString& path) const override {
        const QByteArray name = QFileInfo(path).fileName().toUtf8();
        gboolean uncertain = FALSE;
        // Guessed from the name alone: no file content is passed in.
        gchar* type = g_content_type_guess(name.constData(), nullptr, 0, &uncertain);
        if (!type)
            return std::nullopt;
        GAppInfo* app = g_app_info_get_default_for_type(type, FALSE);
        g_free(type);
        if (!app)
            return std::nullopt;
        const char* display = g_app_info_get_display_name(app);
        // The returned name belongs to app, so it is copied before the reference is dropped.
        QString result = QString::fromUtf8(display ? display : g_app_info_get_name(app));
        g_object_unref(app);
        if (result.endsWith(QLatin1String(".app")))
            result.chop(4);
        // A name of just ".app" is empty after the cut and counts as none.
        if (result.isEmpty())
            return std::nullopt;
        return result;
    }
};

} // namespace

DefaultApplications& DefaultApplications::system() {
    static GioDefaultApplications apps;
    return apps;
}

} // namespace kelvane
