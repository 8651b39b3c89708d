#pragma once

#include "platform/report/ReportPages.h"

#include <QString>

class QPainter;

namespace report {

// Pinta a página com a origem (canto da folha) em (0,0) do pintor, a
// `pixelsPerMm` pixels do dispositivo por milímetro. Textos que contêm
// `highlight` (sem distinção de maiúsculas) ganham um realce.
void paintPage(QPainter& painter, const Page& page, double pixelsPerMm, const QString& highlight = {});

} // namespace report
