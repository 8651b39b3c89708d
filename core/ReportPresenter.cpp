#include "core/ReportPresenter.h"

#include "common/Clock.h"
#include "core/AppContext.h"
#include "core/ReportDataset.h"
#include "core/untDados.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportJob.h"
#include "platform/report/ReportTemplateIO.h"
#include "platform/report/ReportPreview.h"
#include "platform/widgets/Dialogs.h"

using namespace Qt::Literals::StringLiterals;

report::ReportInput DefaultReportPresenter::withCompany(report::ReportInput input) const
{
    // A empresa é lida a cada visualização (pode ter mudado no cadastro).
    input.setDataset(reportdata::empresa(m_ctx.db()));
    if (!input.now.isValid())
        input.now = m_ctx.clock().now();
    return input;
}

void DefaultReportPresenter::preview(QWidget* parent, const QString& templateFileName, report::ReportInput input)
{
    previewWithEditRight(parent, templateFileName, std::move(input), 0);
}

void DefaultReportPresenter::previewWithEditRight(QWidget* parent, const QString& templateFileName,
                                                  report::ReportInput input, int editModule)
{
    try {
        report::ReportJob job = report::prepareJob(m_ctx.dados().CaminhoRelatorio, templateFileName,
                                                   withCompany(std::move(input)));
        report::ReportPreview dlg(parent);
        dlg.setDialogs(&m_ctx.dialogs());
        const report::ReportInput dados = job.input;
        // "Editar" da visualização: o designer sobre o mesmo modelo e os mesmos
        // dados; salvo o modelo, a visualização renderiza de novo.
        dlg.setEditHandler([this, &dlg, dados, editModule](const QString& path) {
            if (editModule > 0 && !m_ctx.dados().AcessoUsuario(QString::number(editModule), u"Alterar"_s))
                return;
            if (!openDesigner(&dlg, path, dados))
                return;
            try {
                dlg.setReport(report::loadTemplateFile(path), dados, path);
            } catch (const report::ReportError& e) {
                m_ctx.dialogs().error(e.text());
            }
        });
        dlg.setReport(std::move(job.tpl), std::move(job.input), job.templatePath);
        m_ctx.dialogs().execModal(dlg);
    } catch (const report::ReportError& e) {
        m_ctx.dialogs().error(e.text());
    }
}

void DefaultReportPresenter::design(QWidget* parent, const QString& templateFileName,
                                    const report::ReportInput& input)
{
    try {
        QString name = templateFileName;
        while (name.startsWith(u'\\') || name.startsWith(u'/'))
            name.remove(0, 1);
        // Um modelo que ainda não existe na pasta começa com a folha padrão.
        const QString path = report::findTemplate(m_ctx.dados().CaminhoRelatorio, name);
        openDesigner(parent, path, withCompany(input));
    } catch (const report::ReportError& e) {
        m_ctx.dialogs().error(e.text());
    }
}

bool DefaultReportPresenter::openDesigner(QWidget* parent, const QString& path, const report::ReportInput& input)
{
    report::ReportDesigner des(m_ctx.dialogs(), parent);
    if (!des.openTemplate(path, input))
        return false;
    bool saved = false;
    QObject::connect(&des, &report::ReportDesigner::saved, &des, [&saved] { saved = true; });
    des.setPreviewHandler([this, &des](const report::ReportTemplate& tpl, const report::ReportInput& in,
                                       const QString& p) {
        report::ReportPreview pv(&des);
        pv.setDialogs(&m_ctx.dialogs());
        pv.setReport(tpl, in, p);
        m_ctx.dialogs().execModal(pv);
    });
    m_ctx.dialogs().execModal(des);
    return saved;
}
