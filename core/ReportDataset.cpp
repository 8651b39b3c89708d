#include "core/ReportDataset.h"

#include "common/Money.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLocale>
#include <QProgressDialog>
#include <QDate>
#include <QDateTime>
#include <QTime>

using namespace Qt::Literals::StringLiterals;

namespace reportdata {

namespace {

// Tipos nativos do Firebird (XSQLVAR.sqltype sem o bit de nulo).
constexpr int kVarying = 448;
constexpr int kText = 452;
constexpr int kDouble = 480;
constexpr int kFloat = 482;
constexpr int kDFloat = 530;
constexpr int kLong = 496;
constexpr int kShort = 500;
constexpr int kTimestamp = 510;
constexpr int kBlob = 520;
constexpr int kTime = 560;
constexpr int kDate = 570;
constexpr int kInt64 = 580;
constexpr int kInt128 = 32752;
constexpr int kBoolean = 32764;

// O maior número de casas que Money guarda.
constexpr int kMoneyMaxScale = 4;

QVariant convert(const QVariant& v, report::FieldType type, int scale)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (type) {
    case report::FieldType::Text:
        return v.toString();
    case report::FieldType::Integer:
        return QVariant(qint64(v.toLongLong()));
    case report::FieldType::Float:
        return v.toDouble();
    case report::FieldType::Money:
        return QVariant::fromValue(Money::fromDb(v, qMin(scale, kMoneyMaxScale)));
    case report::FieldType::Date:
        return v.toDate();
    case report::FieldType::DateTime:
        return v.toDateTime();
    case report::FieldType::Time:
        return v.toTime();
    case report::FieldType::Blob:
        return v.toByteArray();
    }
    return v;
}

}  // namespace

report::FieldType fieldType(const db::Column& c)
{
    switch (c.sqlType) {
    case kShort:
    case kLong:
    case kInt64:
    case kInt128:
        return c.scale > 0 ? report::FieldType::Money : report::FieldType::Integer;
    case kDouble:
    case kFloat:
    case kDFloat:
        return report::FieldType::Float;
    case kTimestamp:
        return report::FieldType::DateTime;
    case kDate:
        return report::FieldType::Date;
    case kTime:
        return report::FieldType::Time;
    case kBlob:
        return report::FieldType::Blob;
    case kBoolean:
        return report::FieldType::Integer;
    case kText:
    case kVarying:
        return report::FieldType::Text;
    default:
        break;
    }
    // Outro driver ou tipo desconhecido: pelo tipo Qt.
    switch (c.metaType.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return report::FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return c.scale > 0 ? report::FieldType::Money : report::FieldType::Float;
    case QMetaType::QDate:
        return report::FieldType::Date;
    case QMetaType::QDateTime:
        return report::FieldType::DateTime;
    case QMetaType::QTime:
        return report::FieldType::Time;
    case QMetaType::QByteArray:
        return report::FieldType::Blob;
    default:
        return report::FieldType::Text;
    }
}

report::Dataset toDataset(const QString& name, const db::Result& result)
{
    QList<report::Field> fields;
    fields.reserve(qsizetype(result.columns.size()));
    for (const db::Column& c : result.columns)
        fields.append({c.name, fieldType(c)});
    report::Dataset ds(name, fields);
    ds.reserve(int(result.rows.size()));
    for (const db::Row& row : result.rows) {
        QVariantList values;
        values.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            values.append(convert(row[i], fields[i].type, result.columns[size_t(i)].scale));
        ds.addRow(std::move(values));
    }
    return ds;
}

report::Dataset select(db::Db& db, const QString& name, const QString& sql, const db::Binds& binds,
                       const db::FetchProgress& progress)
{
    return toDataset(name, db.selectWithColumns(sql, binds, progress));
}

std::optional<report::Dataset> selectWithWait(QWidget* parent, db::Db& db, const QString& name, const QString& sql,
                                              const db::Binds& binds)
{
    QProgressDialog espera(parent);
    espera.setObjectName(u"dlgLendoRelatorio"_s);
    espera.setWindowTitle(u"Relatório"_s);
    espera.setLabelText(u"Lendo os dados do relatório..."_s);
    espera.setCancelButtonText(u"Cancelar"_s);
    espera.setRange(0, 0);
    espera.setMinimumDuration(1000);
    espera.setWindowModality(Qt::WindowModal);
    espera.setAutoClose(false);
    espera.setAutoReset(false);
    try {
        report::Dataset ds = select(db, name, sql, binds, [&espera](qint64 linhas) {
            const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
            espera.setLabelText(u"Lendo os dados do relatório... %1 linhas"_s.arg(brasil.toString(linhas)));
            espera.setValue(0);   // mostra a janela depois do prazo e atende o "Cancelar"
            QCoreApplication::processEvents();
            return !espera.wasCanceled();
        });
        return ds;
    } catch (const db::Error& e) {
        if (e.kind() == db::ErrorKind::Cancelled)
            return std::nullopt;
        throw;
    }
}

report::Dataset empresa(db::Db& db)
{
    return select(db, kEmpresa, u"SELECT * FROM EMPRESA"_s);
}

}  // namespace reportdata
