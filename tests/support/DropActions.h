#pragma once

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace kelvane::test {

// What a drop target answers to one drag, step by step; IgnoreAction where it refused.
struct DropAnswers {
    Qt::DropAction enter = Qt::IgnoreAction;
    Qt::DropAction move = Qt::IgnoreAction;
    Qt::DropAction drop = Qt::IgnoreAction;
};

// Enters, moves over and drops `data` on `target`, the source proposing `proposed` out of `possible`.
inline DropAnswers dropAnswers(QWidget* target, const QMimeData& data, Qt::DropActions possible,
                               Qt::DropAction proposed) {
    const QPoint at = target->rect().center();
    const Qt::KeyboardModifiers keys = proposed == Qt::MoveAction ? Qt::ShiftModifier : Qt::NoModifier;
    auto answered = [](const QDropEvent& event) { return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction; };
    DropAnswers answers;
    QDragEnterEvent enter(at, possible, &data, Qt::LeftButton, keys);
    enter.setDropAction(proposed);
    QCoreApplication::sendEvent(target, &enter);
    answers.enter = answered(enter);
    QDragMoveEvent move(at, possible, &data, Qt::LeftButton, keys);
    move.setDropAction(proposed);
    QCoreApplication::sendEvent(target, &move);
    answers.move = answered(move);
    QDropEvent drop(QPointF(at), possible, &data, Qt::LeftButton, keys);
    drop.setDropAction(proposed);
    QCoreApplication::sendEvent(target, &drop);
    answers.drop = answered(drop);
    return answers;
}

} // namespace kelvane::test
