#pragma once

#include "platform/db/Db.h"
#include "platform/report/ReportData.h"

#include <QString>

#include <optional>

class QWidget;

// Resultado de uma leitura -> conjunto de dados de relatório, com os campos
// tipados pelo que o servidor informa (também sem linhas):
//   NUMERIC/DECIMAL com casas -> Money; TIMESTAMP -> DateTime; DATE -> Date;
//   TIME -> Time; inteiros -> Integer; FLOAT/DOUBLE -> Float; BLOB -> Blob;
//   o resto -> Text.
namespace reportdata {

report::FieldType fieldType(const db::Column& column);
report::Dataset toDataset(const QString& name, const db::Result& result);
// Lê e converte.
report::Dataset select(db::Db& db, const QString& name, const QString& sql, const db::Binds& binds = {},
                       const db::FetchProgress& progress = {});

// Lê e converte com uma janela de espera que aparece quando a leitura passa de
// um segundo ("Lendo os dados do relatório", as linhas já lidas e
// "Cancelar"). Nada quando o operador cancela.
std::optional<report::Dataset> selectWithWait(QWidget* parent, db::Db& db, const QString& name, const QString& sql,
                                              const db::Binds& binds = {});

// O conjunto frxDBEmpresa que todo modelo pode usar (SELECT * FROM EMPRESA).
inline const QString kEmpresa = QStringLiteral("frxDBEmpresa");
report::Dataset empresa(db::Db& db);

}  // namespace reportdata
