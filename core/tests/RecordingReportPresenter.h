#pragma once

#include "core/ReportPresenter.h"
#include "platform/report/ReportPages.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Apresentador dos testes: registra cada visualização e cada abertura do
// designer (modelo e entrada). Com `render` a visualização também monta o
// relatório pronto (as suítes dos modelos passam o renderizador da camada
// de relatórios) e o guarda.
class RecordingReportPresenter : public ReportPresenter {
public:
    struct Call {
        QString templateFileName;
        report::ReportInput input;
        std::optional<report::PreparedReport> prepared;
    };

    QList<Call> previews;
    QList<Call> designs;
    bool designer = true;
    std::function<report::PreparedReport(const QString& templateFileName, const report::ReportInput& input)> render;

    void preview(QWidget*, const QString& templateFileName, report::ReportInput input) override
    {
        Call c{templateFileName, std::move(input), std::nullopt};
        if (render)
            c.prepared = render(c.templateFileName, c.input);
        previews.append(std::move(c));
    }
    void design(QWidget*, const QString& templateFileName, const report::ReportInput& input) override
    {
        designs.append({templateFileName, input, std::nullopt});
    }
    bool canDesign() const override { return designer; }

    void clear()
    {
        previews.clear();
        designs.clear();
    }
};
