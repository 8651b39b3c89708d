#pragma once

#include "core/ReportDataset.h"
#include "core/tests/CoreFixture.h"
#include "core/tests/RecordingReportPresenter.h"
#include "platform/report/ReportJob.h"
#include "platform/report/ReportPages.h"
#include "platform/report/ReportRenderer.h"

#include <QStringList>

// O apresentador dos testes renderizando como o de produção: o modelo da
// pasta (os modelos padrão do código), lido e conferido contra o que a janela
// entrega, a empresa lida de novo a cada visualização, a hora do relógio da
// estação. Um campo do modelo que a janela não entrega faz o teste falhar.
inline void renderizaModelosPadrao(RecordingReportPresenter& presenter, CoreFixture& f, const QString& pasta)
{
    presenter.render = [&f, pasta](const QString& nome, const report::ReportInput& in) {
        report::ReportInput input = in;
        input.setDataset(reportdata::empresa(f.db()));
        input.now = f.clock().now();
        report::ReportJob job = report::prepareJob(pasta, nome, std::move(input));
        return report::ReportRenderer::renderAll(job.tpl, job.input, job.templateDir);
    };
}

// Todos os textos das páginas, um por item.
inline QStringList textosRelatorio(const report::PreparedReport& r)
{
    QStringList out;
    for (const report::Page& p : r.pages)
        for (const report::Primitive& prim : p.primitives)
            if (prim.kind == report::PrimitiveKind::Text)
                out << prim.text();
    return out;
}

// Algum texto das páginas contém o trecho?
inline bool relatorioContem(const report::PreparedReport& r, const QString& trecho)
{
    for (const QString& t : textosRelatorio(r))
        if (t.contains(trecho))
            return true;
    return false;
}
