#include "core/SearchSpec.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QTime>

using namespace Qt::Literals::StringLiterals;

namespace search {

const QStringList& knownTables()
{
    static const QStringList tables = {
        u"CAIXA"_s, u"CAMERA"_s, u"CLASSIFICACAO_PESSOA"_s, u"CONFIGURACAO"_s,
        u"CONTA_PAGAR"_s, u"CONTA_RECEBER"_s, u"CONTA_RECEBER_PAGTO"_s, u"CONVENIO"_s,
        u"EMPRESA"_s, u"EQUIPAMENTO"_s, u"EQUIPAMENTO_CAMERA"_s, u"GRUPO_USUARIO"_s,
        u"INICIA_CAIXA"_s, u"LIBERACOES_MANUAIS"_s, u"LOG_CAMERA"_s, u"LOG_EQUIPAMENTOS"_s,
        u"NIVEL_ACESSO_GRUPO_USUARIO"_s, u"PESSOA"_s, u"PESSOA_SERVICO"_s, u"PESSOA_VEICULO"_s,
        u"PRODUTO"_s, u"PRODUTO_ESTOQUE"_s, u"SERVICO"_s, u"TABELA_PRECO"_s,
        u"TABELA_PRECO_ITENS"_s, u"TABELA_PRECO_VEICULO"_s, u"TICKETS"_s, u"TIPOS_VEICULO"_s,
        u"USUARIO"_s, u"VEICULO"_s, u"VENDA"_s,
    };
    return tables;
}

bool isKnownTable(QStringView name)
{
    return db::isIdent(name) && knownTables().contains(name.toString().toUpper());
}

namespace {

[[noreturn]] void refuse(const QString& why)
{
    throw db::Error(db::ErrorKind::Identifier, u"Pesquisa recusada: "_s + why);
}

// Confere os nomes que o chamador deu e escreve os pedaços do SELECT.
class Builder {
public:
    explicit Builder(const SearchSpec& spec)
    {
        if (spec.tables.empty())
            refuse(u"nenhuma tabela"_s);
        for (const SearchTable& t : spec.tables) {
            if (!isKnownTable(t.name))
                refuse(u"tabela desconhecida: "_s + t.name);
            QString from = t.name.toUpper();
            QString qualifier = from;
            if (!t.alias.isEmpty()) {
                qualifier = name(t.alias, u"apelido"_s).toUpper();
                from += u' ' + qualifier;
            }
            if (m_qualifiers.contains(qualifier))
                refuse(u"tabela ou apelido repetido: "_s + qualifier);
            m_qualifiers.insert(qualifier);
            m_from << from;
        }
    }

    // "COLUNA" ou "APELIDO.COLUNA"; o apelido precisa estar declarado.
    QString column(const QString& ref, QString* bare = nullptr) const
    {
        const QStringList parts = ref.split(u'.');
        if (parts.size() > 2)
            refuse(u"coluna inválida: "_s + ref);
        const QString col = name(parts.last(), u"coluna"_s);
        if (bare)
            *bare = col;
        if (parts.size() == 1)
            return col;
        const QString q = name(parts.first(), u"apelido"_s).toUpper();
        if (!m_qualifiers.contains(q))
            refuse(u"apelido não declarado: "_s + parts.first());
        return q + u'.' + col;
    }

    QString from() const { return m_from.join(u", "_s); }

private:
    static QString name(const QString& n, const QString& what)
    {
        if (!db::isIdent(n))
            refuse(what + u" inválido(a): \""_s + n + u'"');
        return n;
    }

    QStringList m_from;
    QSet<QString> m_qualifiers;
};

QString statusExpression(SearchStatus kind, const QString& source)
{
    // Literais de CASE seriam CHAR (com brancos à direita, que nem o CAST do
    // CASE inteiro tira): cada texto vai como VARCHAR.
    const auto text = [](QStringView s) -> QString { return u"CAST('"_s + s.toString() + u"' AS VARCHAR(10))"_s; };
    QString expr;
    switch (kind) {
    case SearchStatus::Ativo10Int:
        expr = u"CASE WHEN "_s + source + u" = 1 THEN "_s + text(u"Ativo") + u" ELSE "_s + text(u"Inativo") + u" END"_s;
        break;
    case SearchStatus::Ativo10Text:
        expr = u"CASE WHEN "_s + source + u" = '1' THEN "_s + text(u"Ativo") + u" ELSE "_s + text(u"Inativo")
               + u" END"_s;
        break;
    case SearchStatus::Pessoa4:
        expr = u"CASE "_s + source + u" WHEN 0 THEN "_s + text(u"Bloqueado") + u" WHEN 1 THEN "_s + text(u"Ativo")
               + u" WHEN 2 THEN "_s + text(u"Livre") + u" ELSE "_s + text(u"Desligado") + u" END"_s;
        break;
    case SearchStatus::None:
        break;
    }
    return expr + u" AS STATUS"_s;
}

}  // namespace

SearchQuery buildQuery(const SearchSpec& spec)
{
    const int n = int(spec.columns.size());
    if (n < kMinColumns || n > kMaxColumns)
        refuse(u"a pesquisa mostra de 2 a 7 colunas"_s);

    const Builder b(spec);
    SearchQuery q;
    QStringList select;
    for (int i = 0; i < n; ++i) {
        const SearchColumn& c = spec.columns[size_t(i)];
        const bool isStatus = c.field.compare(u"STATUS"_s, Qt::CaseInsensitive) == 0;
        if (isStatus) {
            if (spec.status == SearchStatus::None || i != n - 1)
                refuse(u"STATUS só como última coluna de uma pesquisa com situação"_s);
            select << statusExpression(spec.status, b.column(spec.statusSource));
            q.fields << u"STATUS"_s;
            continue;
        }
        QString bare;
        select << b.column(c.field, &bare);
        q.fields << bare.toUpper();
    }
    if (spec.status != SearchStatus::None && q.fields.last() != u"STATUS")
        refuse(u"pesquisa com situação sem a coluna STATUS no fim"_s);

    q.sql = u"SELECT "_s + select.join(u", "_s) + u" FROM "_s + b.from();

    QStringList conditions;
    for (const SearchJoin& j : spec.joins)
        conditions << b.column(j.left) + u" = "_s + b.column(j.right);
    int k = 0;
    for (const SearchWhere& w : spec.where) {
        const QString param = u"W"_s + QString::number(++k);
        conditions << b.column(w.column) + u" = :"_s + param;
        q.binds.emplace_back(param, w.value);
    }
    if (!conditions.isEmpty())
        q.sql += u" WHERE "_s + conditions.join(u" AND "_s);
    if (!spec.orderBy.isEmpty())
        q.sql += u" ORDER BY "_s + b.column(spec.orderBy);
    return q;
}

QString displayText(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(u"dd/MM/yyyy"_s);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(u"dd/MM/yyyy HH:mm:ss"_s);
    case QMetaType::QTime:
        return v.toTime().toString(u"HH:mm:ss"_s);
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 15).replace(u'.', u',');
    default:
        return v.toString();
    }
}

bool likeMatch(QStringView s, QStringView p)
{
    qsizetype si = 0, pi = 0, starP = -1, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] != u'%' && (p[pi] == u'_' || p[pi] == s[si])) {
            ++si;
            ++pi;
        } else if (pi < p.size() && p[pi] == u'%') {
            starP = pi++;
            starS = si;
        } else if (starP >= 0) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == u'%')
        ++pi;
    return pi == p.size();
}

}  // namespace search
