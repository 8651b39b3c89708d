// Leitor de modelos de relatório: XML qualquer é um modelo ou um ReportError;
// um modelo lido e gravado de novo lê igual.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "platform/report/ReportData.h"
#include "platform/report/ReportTemplateIO.h"

using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    const QByteArray xml = fuzz::bytes(data, size);
    report::ReportTemplate tpl;
    try {
        tpl = report::parseTemplate(xml, u"fuzz.fr3"_s);
    } catch (const report::ReportError&) {
        return 0;
    }
    const QByteArray once = report::serializeTemplate(tpl);
    report::ReportTemplate again;
    try {
        again = report::parseTemplate(once, u"fuzz.fr3"_s);
    } catch (const report::ReportError& e) {
        std::fprintf(stderr, "modelo gravado não lê de volta: %s\n", e.what());
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(report::serializeTemplate(again) == once);
    return 0;
}
