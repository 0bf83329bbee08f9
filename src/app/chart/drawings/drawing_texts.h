#pragma once

#include <QString>

#include "chart/drawings/drawing_tool.h"

// The drawing tools' texts in the app language.
namespace vantorel::drawingText {

QString toolLabel(DrawingTool tool);

// Refusals of a new or moved drawing.
QString tooManyVisible();
QString tooManyStored();
QString stillLoading();
QString invalidAnchors();

// The tools panel and its dialogs.
QString drawingTools();
QString positionRangeTools();
QString fibonacciSettings();
QString undo();
QString redo();
QString editText();
QString deleteSelected();
QString openColourPalette();
QString clearAllDrawings();
// With `synced`, the drawings are mirrored into the account, and the texts say so.
QString clearConfirmation(bool synced);
QString colourHelp();
QString storageError();
QString keptAsideNote(const QString &symbol, const QString &timeframe);
QString help(bool synced);
QString text();
QString save();
QString cancel();

// The selection toolbar.
QString lockPosition();
QString duplicateDrawing();

// The colour panel.
QString drawingColour();
QString selectedColour();
QString opacity();
QString customHexColour();
QString hexColourError();

// The Fibonacci settings.
QString styleAndLevels();
QString anchors();
QString visibility();
QString extendLeft();
QString extendRight();
QString lineThickness();
QString lineStyle();
QString solid();
QString dashed();
QString dotted();
QString lineOpacity();
QString price();
QString percentageLabels();
QString decimalRatioLabels();
QString labelsOnTheRight();
QString anchorTrendLine();
QString shadeBetweenLevels();
QString backgroundColour();
QString backgroundOpacity();
QString useOneColour();
QString levels();
QString addLevel();
QString levelColourTip();
QString timezone();
QString anchorsHelp();
QString point();
QString dateAndTime();
QString snapHigh();
QString snapLow();
QString swapAnchors();
QString shareAcrossTimeframes();
QString visibilityHelp();
QString selectAll();
QString unitGroup(QChar letter);
QString checkValues();
QString saveAsDefault();
QString reset();
QString close();
QString settingsNotSaved();

} // namespace vantorel::drawingText
