#include "core/ReportPresenter.h"

#include "core/AppContext.h"
#include "core/ReportDataset.h"
#include "core/untDados.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTemplateIO.h"
#include "platform/widgets/Dialogs.h"

#include <QFileInfo>

QString DefaultReportPresenter::templatePath(const QString& folder, const QString& templateFileName)
{
    QString name = templateFileName;
    while (name.startsWith(u'\\') || name.startsWith(u'/'))
        name.remove(0, 1);
    QString dir = folder;
    while (dir.size() > 1 && (dir.endsWith(u'\\') || dir.endsWith(u'/')))
        dir.chop(1);
    return report::findTemplate(dir, name);
}

void DefaultReportPresenter::preview(QWidget* parent, const QString& templateFileName, report::ReportInput input)
{
    try {
        const QString path = templatePath(m_ctx.dados().CaminhoRelatorio, templateFileName);
        report::ReportTemplate tpl = report::loadTemplateFile(path);
        input.setDataset(reportdata::empresa(m_ctx.db()));
        report::validateTemplate(tpl, input, path);
        report::ReportPreview dlg(parent);
        dlg.setReport(std::move(tpl), std::move(input), path);
        m_ctx.dialogs().execModal(dlg);
    } catch (const report::ReportError& e) {
        m_ctx.dialogs().error(e.text());
    }
}

void DefaultReportPresenter::design(QWidget*, const QString&, const report::ReportInput&)
{
    // O designer ainda não faz parte do programa (canDesign() é falso).
}
