#include "platform/print/LabelPrinter.h"

#include "platform/print/CodePage.h"
#include "platform/print/EplEncoder.h"
#include "platform/print/PplaEncoder.h"
#include "platform/print/PrintError.h"
#include "platform/print/ZplEncoder.h"

namespace print {
namespace {

void requireModel(LabelModel m)
{
    if (m < LabelModel::etqPpla || m > LabelModel::etqEpl2)
        throw PrintError(QStringLiteral("Modelo de impressora de etiqueta não definido."));
}

// Lê as chaves de uma seção como o leiaute pede.
class SectionReader {
public:
    SectionReader(const LabelLayout& layout, LabelField field)
        : m_s(layout[field]), m_name(labelSectionName(field))
    {
    }

    const LabelSection& section() const { return m_s; }
    const QString& name() const { return m_name; }

    int number(const QString& value, const char* key, int min) const
    {
        bool ok = false;
        const int v = value.trimmed().toInt(&ok);
        if (!ok || v < min)
            throwInvalidLabelConfig(m_name, QLatin1String(key));
        return v;
    }

    QString font() const
    {
        bool ok = false;
        int index = m_s.fonte.trimmed().toInt(&ok);
        if (!ok)
            index = 0;
        if (index < 0 || index >= labelFonts().size())
            throwInvalidLabelConfig(m_name, QStringLiteral("fonte"));
        return labelFonts().at(index);
    }

private:
    const LabelSection& m_s;
    QString m_name;
};

LabelText textItem(const LabelLayout& layout, LabelField field, const QString& text)
{
    const SectionReader r(layout, field);
    const LabelSection& s = r.section();
    LabelText t;
    t.section = r.name();
    t.font = r.font();
    t.multH = r.number(s.multiplicadorH, "multiplicadorH", 1);
    t.multV = r.number(s.multiplicadorV, "multiplicadorV", 1);
    t.y = r.number(s.vertical, "vertical", 0);
    t.x = r.number(s.horizontal, "horizontal", 0);
    t.reverse = s.reverso.trimmed() == QLatin1String("S");
    t.text = text;
    return t;
}

LabelBarcode barcodeItem(const LabelLayout& layout, const QString& data)
{
    // Chaves trocadas de propósito: os arquivos gravados dependem desta leitura.
    const SectionReader r(layout, LabelField::codigobarra);
    const LabelSection& s = r.section();
    LabelBarcode b;
    b.section = r.name();
    b.wide = r.number(s.vertical, "vertical", 1);
    b.narrow = r.number(s.horizontal, "horizontal", 1);
    b.y = r.number(s.multiplicadorH, "multiplicadorH", 0);
    b.x = r.number(s.multiplicadorV, "multiplicadorV", 0);
    b.height = r.number(s.alturabarra, "alturabarra", 1);
    b.data = data;
    return b;
}

} // namespace

LabelJob buildTicketLabel(const LabelSettings& settings, const LabelLayout& layout,
                          const TicketLabel& ticket, const ImageLoader& loadImage)
{
    requireModel(settings.modelo);
    const bool zpl = settings.modelo == LabelModel::etqZPLII;
    LabelJob job;
    job.settings = settings;

    if (zpl) {
        const SectionReader r(layout, LabelField::logomarca);
        const QString path = r.section().imagem.trimmed();
        if (!path.isEmpty()) {
            LabelImage img;
            img.name = QStringLiteral("ETIQUETA");
            img.y = r.number(r.section().vertical, "vertical", 0);
            img.x = r.number(r.section().horizontal, "horizontal", 0);
            img.bitmap = loadImage(path);
            job.items.append(img);
        }
    }

    const QString endereco = zpl ? ticket.endereco : printableText(ticket.endereco).left(33);
    job.items.append(textItem(layout, LabelField::nomeempresa, ticket.nomeEmpresa));
    job.items.append(textItem(layout, LabelField::endereco, endereco));
    job.items.append(textItem(layout, LabelField::cidade, ticket.cidade));
    job.items.append(textItem(layout, LabelField::telefone, ticket.telefone));
    job.items.append(textItem(layout, LabelField::mensagem1, ticket.mensagem1));
    job.items.append(textItem(layout, LabelField::mensagem2, ticket.mensagem2));
    job.items.append(barcodeItem(layout, ticket.codigoBarra));
    job.items.append(textItem(layout, LabelField::identificador,
                              QStringLiteral("Identificador : ") + ticket.identificador));
    job.items.append(textItem(layout, LabelField::ticket,
                              QStringLiteral("Ticket        : ") + ticket.ticket));
    job.items.append(textItem(layout, LabelField::dataentrada,
                              QStringLiteral("Data Entrada  : ") + ticket.dataEntrada));
    job.items.append(textItem(layout, LabelField::horaentrada,
                              QStringLiteral("Hora Entrada  : ") + ticket.horaEntrada));
    job.items.append(textItem(layout, LabelField::placa,
                              QStringLiteral("Placa Veiculo : ") + ticket.placa));
    return job;
}

QByteArray encodeLabel(const LabelJob& job)
{
    switch (job.settings.modelo) {
    case LabelModel::etqPpla: return PplaEncoder::encode(job);
    case LabelModel::etqPplb: return EplEncoder::encode(job, EplEncoder::Dialect::Pplb);
    case LabelModel::etqZPLII: return ZplEncoder::encode(job);
    case LabelModel::etqEpl2: return EplEncoder::encode(job, EplEncoder::Dialect::Epl2);
    case LabelModel::etqNenhum: break;
    }
    requireModel(job.settings.modelo);
    return {};
}

void LabelPrinter::print(const LabelSettings& settings, const LabelLayout& layout,
                         const TicketLabel& ticket, const PortOptions& options)
{
    if (settings.porta.trimmed().isEmpty())
        return;
    const QByteArray job = encodeLabel(buildTicketLabel(settings, layout, ticket));
    PrinterPort::send(settings.porta, job, options);
}

} // namespace print
