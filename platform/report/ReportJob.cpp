#include "platform/report/ReportJob.h"

#include "platform/report/ReportTemplateIO.h"

#include <QFileInfo>

namespace report {

ReportJob prepareJob(const QString& folder, const QString& fileName, ReportInput input)
{
    ReportJob job;
    job.templatePath = findTemplate(folder, fileName);
    job.templateDir = QFileInfo(job.templatePath).absolutePath();
    job.tpl = loadTemplateFile(job.templatePath);
    validateTemplate(job.tpl, input, job.templatePath);
    job.input = std::move(input);
    return job;
}

} // namespace report
