#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace kelvane {

class FinderExplorerViewModel;

// Stripping GPS and privacy metadata rewrites the files, so it always asks first, naming how many
// files it will change; the inspector, the actions menu and the row menu all go through here.
namespace StripConfirmation {

// Answers the question: true to strip. The default asks with a message box; tests hand in their own.
using Prompt = std::function<bool(QWidget* parent, const QString& question)>;
void setPrompt(Prompt prompt);

// "Strip GPS and privacy metadata from 3 files?"
QString question(int count);

// Asks whether to strip `count` files.
bool ask(QWidget* parent, int count);

// Asks, then starts the strip on the targets. False when nothing was started (no targets, or the
// answer was no).
bool confirmAndStrip(QWidget* parent, FinderExplorerViewModel& model, const QStringList& targets);

} // namespace StripConfirmation

} // namespace kelvane
