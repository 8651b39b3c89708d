#include "core/ReportPresenter.h"

#include "common/Clock.h"
#include "core/AppContext.h"
#include "core/ReportDataset.h"
#include "core/untDados.h"
#include "platform/report/ReportJob.h"
#include "platform/report/ReportPreview.h"
#include "platform/widgets/Dialogs.h"

void DefaultReportPresenter::preview(QWidget* parent, const QString& templateFileName, report::ReportInput input)
{
    try {
        // A empresa é lida a cada visualização (pode ter mudado no cadastro).
        input.setDataset(reportdata::empresa(m_ctx.db()));
        if (!input.now.isValid())
            input.now = m_ctx.clock().now();
        report::ReportJob job = report::prepareJob(m_ctx.dados().CaminhoRelatorio, templateFileName, std::move(input));
        report::ReportPreview dlg(parent);
        dlg.setReport(std::move(job.tpl), std::move(job.input), job.templatePath);
        m_ctx.dialogs().execModal(dlg);
    } catch (const report::ReportError& e) {
        m_ctx.dialogs().error(e.text());
    }
}

void DefaultReportPresenter::design(QWidget*, const QString&, const report::ReportInput&)
{
    // O designer ainda não faz parte do programa (canDesign() é falso).
}
