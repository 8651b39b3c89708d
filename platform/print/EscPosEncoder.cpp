#include "platform/print/EscPosEncoder.h"

#include "platform/print/PrintError.h"

#include <array>

namespace print {
namespace {

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char LF = 0x0A;

// Todos os modelos ESC/POS usam hoje a tabela 2 (PC850), a página em que os
// cupons sempre saíram.
constexpr std::array<EscPosModelRow, 11> kRows = {{
    {PosModel::ppEscPosEpson, 2, CodePage::Cp850},
    {PosModel::ppEscBematech, 2, CodePage::Cp850},
    {PosModel::ppEscDaruma, 2, CodePage::Cp850},
    {PosModel::ppEscVox, 2, CodePage::Cp850},
    {PosModel::ppEscDiebold, 2, CodePage::Cp850},
    {PosModel::ppEscEpsonP2, 2, CodePage::Cp850},
    {PosModel::ppCustomPos, 2, CodePage::Cp850},
    {PosModel::ppEscPosStar, 2, CodePage::Cp850},
    {PosModel::ppEscZJiang, 2, CodePage::Cp850},
    {PosModel::ppEscGPrinter, 2, CodePage::Cp850},
    {PosModel::ppEscDatecs, 2, CodePage::Cp850},
}};

const char* const kModelNames[] = {
    "ppTexto",      "ppEscPosEpson", "ppEscBematech", "ppEscDaruma",   "ppEscVox",
    "ppEscDiebold", "ppEscEpsonP2",  "ppCustomPos",   "ppEscPosStar",  "ppEscZJiang",
    "ppEscGPrinter", "ppEscDatecs",  "ppExterno",
};

QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}

QByteArray code39Data(const QString& data)
{
    static const QString allowed = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ -.$/+%");
    QByteArray out;
    for (QChar c : data.toUpper()) {
        if (allowed.contains(c))
            out.append(char(c.unicode()));
    }
    return out.left(255);
}

QByteArray code128Data(const QString& data)
{
    QByteArray out("{B");
    for (QChar c : data) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7E)
            continue;
        if (u == u'{')
            out.append('{');
        out.append(char(u));
    }
    if (out.size() > 255)
        out.truncate(255);
    return out;
}

int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace

QString posModelName(int index)
{
    if (index < 0 || index > int(PosModel::ppExterno))
        return {};
    return QLatin1String(kModelNames[index]);
}

const EscPosModelRow* escPosRow(PosModel model)
{
    for (const EscPosModelRow& r : kRows) {
        if (r.model == model)
            return &r;
    }
    return nullptr;
}

EscPosEncoder::EscPosEncoder(const EscPosModelRow& row, const ReceiptOptions& options)
    : m_row(row), m_options(options)
{
}

QByteArray EscPosEncoder::reset() const
{
    // ESC @ também volta a tabela de caracteres ao padrão da impressora.
    return bytes({ESC, '@', ESC, 't', m_row.codeTable});
}

void EscPosEncoder::encodeTag(QByteArray& out, const PosToken& t) const
{
    switch (t.tag) {
    case PosTag::Zera: out += reset(); break;
    case PosTag::Fn: out += bytes({ESC, '!', 0}); break;
    case PosTag::Ce: out += bytes({ESC, 'a', 1}); break;
    case PosTag::Ae: out += bytes({ESC, 'a', 0}); break;
    case PosTag::Ad: out += bytes({ESC, 'a', 2}); break;
    case PosTag::NegritoLiga: out += bytes({ESC, 'E', 1}); break;
    case PosTag::NegritoDesliga: out += bytes({ESC, 'E', 0}); break;
    case PosTag::ExpandidoLiga: out += bytes({GS, '!', 0x10}); break;
    case PosTag::ExpandidoDesliga: out += bytes({GS, '!', 0x00}); break;
    case PosTag::LinhaSimples: out += QByteArray(m_options.columns, '-'); break;
    case PosTag::LinhaDupla: out += QByteArray(m_options.columns, '='); break;
    case PosTag::BarraLargura:
        if (t.n > 0)
            out += bytes({GS, 'w', clampInt(t.n, 1, 6)});
        break;
    case PosTag::BarraAltura:
        if (t.n > 0)
            out += bytes({GS, 'h', clampInt(t.n, kMinBarHeight, 255)});
        break;
    case PosTag::Code39: {
        const QByteArray d = code39Data(printableText(t.text));
        if (!d.isEmpty())
            out += bytes({GS, 'H', 0, GS, 'k', 69, int(d.size())}) + d;
        break;
    }
    case PosTag::Code128: {
        const QByteArray d = code128Data(printableText(t.text));
        if (d.size() > 2)
            out += bytes({GS, 'H', 0, GS, 'k', 73, int(d.size())}) + d;
        break;
    }
    case PosTag::QrCode: {
        const QByteArray d = printableText(t.text).toUtf8().left(7089);
        if (d.isEmpty())
            break;
        const int store = int(d.size()) + 3;
        out += bytes({GS, '(', 'k', 4, 0, 49, 65, 50, 0});   // modelo 2
        out += bytes({GS, '(', 'k', 3, 0, 49, 67, 4});       // módulo de 4 pontos
        out += bytes({GS, '(', 'k', 3, 0, 49, 69, 48});      // correção nível L
        out += bytes({GS, '(', 'k', store & 0xFF, store >> 8, 49, 80, 48}) + d;
        out += bytes({GS, '(', 'k', 3, 0, 49, 81, 48});      // imprime
        break;
    }
    case PosTag::CorteParcial:
        out += bytes({ESC, 'd', clampInt(m_options.linesBetween, 0, 255)});
        if (m_options.cutPaper)
            out += bytes({GS, 'V', 1});
        break;
    }
}

QByteArray EscPosEncoder::encode(const QList<PosLine>& lines) const
{
    QByteArray out = reset();
    for (const PosLine& line : lines) {
        for (const PosToken& t : line.tokens) {
            if (t.type == PosToken::Type::Text)
                out += encodeText(printableText(t.text), m_row.codePage);
            else
                encodeTag(out, t);
        }
        const bool endsInCut = !line.tokens.isEmpty()
            && line.tokens.last().type == PosToken::Type::Tag
            && line.tokens.last().tag == PosTag::CorteParcial;
        if (!endsInCut)
            out += LF;
    }
    return out;
}

QByteArray renderPlainText(const QList<PosLine>& lines, const ReceiptOptions& options)
{
    QByteArray out;
    for (const PosLine& line : lines) {
        bool endsInCut = false;
        for (const PosToken& t : line.tokens) {
            endsInCut = false;
            if (t.type == PosToken::Type::Text) {
                out += encodeText(printableText(t.text), CodePage::Cp850);
                continue;
            }
            switch (t.tag) {
            case PosTag::LinhaSimples: out += QByteArray(options.columns, '-'); break;
            case PosTag::LinhaDupla: out += QByteArray(options.columns, '='); break;
            case PosTag::Code39:
            case PosTag::Code128:
            case PosTag::QrCode:
                out += encodeText(printableText(t.text), CodePage::Cp850);
                break;
            case PosTag::CorteParcial:
                out += QByteArray(clampInt(options.linesBetween, 0, 255), LF);
                endsInCut = true;
                break;
            default: break;
            }
        }
        if (!endsInCut)
            out += LF;
    }
    return out;
}

QByteArray encodeReceipt(int model, const QList<PosLine>& lines, const ReceiptOptions& options)
{
    if (model == int(PosModel::ppTexto))
        return renderPlainText(lines, options);
    const EscPosModelRow* row = nullptr;
    if (model > int(PosModel::ppTexto) && model < int(PosModel::ppExterno))
        row = escPosRow(PosModel(model));
    if (!row)
        throw PrintError(QStringLiteral("Modelo de impressora não suportado"));
    return EscPosEncoder(*row, options).encode(lines);
}

} // namespace print
