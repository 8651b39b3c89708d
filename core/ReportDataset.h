#pragma once

#include "platform/db/Db.h"
#include "platform/report/ReportData.h"

#include <QString>

// Resultado de uma leitura -> conjunto de dados de relatório, com os campos
// tipados pelo que o servidor informa (também sem linhas):
//   NUMERIC/DECIMAL com casas -> Money; TIMESTAMP -> DateTime; DATE -> Date;
//   TIME -> Time; inteiros -> Integer; FLOAT/DOUBLE -> Float; BLOB -> Blob;
//   o resto -> Text.
namespace reportdata {

report::FieldType fieldType(const db::Column& column);
report::Dataset toDataset(const QString& name, const db::Result& result);
// Lê e converte.
report::Dataset select(db::Db& db, const QString& name, const QString& sql, const db::Binds& binds = {});

// O conjunto frxDBEmpresa que todo modelo pode usar (SELECT * FROM EMPRESA).
inline const QString kEmpresa = QStringLiteral("frxDBEmpresa");
report::Dataset empresa(db::Db& db);

}  // namespace reportdata
