#pragma once

#include <QJsonObject>

class QDialog;
class QWidget;

namespace vantorel {

class ShadowBooksController;

// The book details: label with its badges, profiles, results and the three diagnostic lines.
// Its book link closes the dialog and shows the book's trades.
QWidget *shadowBookDetails(ShadowBooksController &controller, const QJsonObject &book, QDialog *dialog);
void openShadowBookDetails(ShadowBooksController &controller, const QJsonObject &book);

// The live-book dialog, redrawn from the controller at every revision.
QWidget *liveBookDialog(ShadowBooksController &controller);
void openLiveBookDialog(ShadowBooksController &controller);

} // namespace vantorel
