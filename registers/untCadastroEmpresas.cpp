#include "registers/untCadastroEmpresas.h"

#include "common/untBiblioteca.h"
#include "core/SearchPresets.h"

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {

reg::Field upperText(const QString& name, const QString& label, const QString& column, int maxLen,
                     const QString& group = {}, bool sameRow = false)
{
    return {.name = name, .label = label, .column = column, .kind = reg::Text{.maxLen = maxLen, .upper = true},
            .group = group, .sameRow = sameRow};
}

reg::Field freeText(const QString& name, const QString& label, const QString& column, int maxLen,
                    const QString& group = {}, bool sameRow = false)
{
    return {.name = name, .label = label, .column = column, .kind = reg::Text{.maxLen = maxLen},
            .group = group, .sameRow = sameRow};
}

const QStringList kUFs{u"AC"_s, u"AL"_s, u"AM"_s, u"AP"_s, u"BA"_s, u"CE"_s, u"DF"_s, u"ES"_s, u"GO"_s,
                       u"MA"_s, u"MG"_s, u"MS"_s, u"MT"_s, u"PA"_s, u"PB"_s, u"PE"_s, u"PI"_s, u"PR"_s,
                       u"RJ"_s, u"RN"_s, u"RO"_s, u"RR"_s, u"RS"_s, u"SC"_s, u"SE"_s, u"SP"_s, u"TO"_s};

}  // namespace

const reg::RegisterSpec& TfrmCadastroEmpresas::registerSpec()
{
    const QString endereco = u"Endereço"_s;
    static const reg::RegisterSpec spec{
        .className = u"TfrmCadastroEmpresas"_s,
        .caption = u"Cadastro de Empresas"_s,
        .pageCaption = u"Empresa"_s,
        .module = 2,
        .size = {925, 466},
        .table = u"EMPRESA"_s,
        .key = u"ID_EMPRESA"_s,
        .order = u"RAZAO_SOCIAL"_s,
        .audit = true,
        .searchPreset = &SearchPresets::empresas,
        .fields = {
            {.name = u"edtRazaoSocial"_s, .label = u"Razão Social"_s, .column = u"RAZAO_SOCIAL"_s,
             .kind = reg::Text{.maxLen = 150, .upper = true}, .required = u"Informe a Razão Social."_s},
            freeText(u"edtCNPJ"_s, u"CNPJ"_s, u"CNPJ"_s, 20, {}, true),
            upperText(u"edtNomeFantasia"_s, u"Nome Fantasia"_s, u"FANTASIA"_s, 150),
            freeText(u"edtCEI"_s, u"CEI"_s, u"INSCRICAO"_s, 30, {}, true),
            freeText(u"edtTelefone"_s, u"Telefone"_s, u"TELEFONE"_s, 15, {}, true),
            upperText(u"edtEndereco"_s, u"Rua"_s, u"ENDERECO"_s, 100, endereco),
            upperText(u"edtNumero"_s, u"Nº"_s, u"NUMERO"_s, 20, endereco, true),
            upperText(u"edtComplemento"_s, u"Complemento"_s, u"COMPLEMENTO"_s, 50, endereco, true),
            upperText(u"edtBairro"_s, u"Bairro"_s, u"BAIRRO"_s, 50, endereco),
            upperText(u"edtCidade"_s, u"Cidade"_s, u"CIDADE"_s, 50, endereco, true),
            // A UF sai nos cupons ("CIDADE-UF"): escolhida entre as 27.
            {.name = u"edtUF"_s, .label = u"UF"_s, .column = u"UF"_s, .kind = reg::TextList{.items = kUFs},
             .group = endereco, .sameRow = true, .width = 70},
            freeText(u"edtCep"_s, u"CEP"_s, u"CEP"_s, 9, endereco, true),
            {.name = u"edtIncluidoPor"_s, .label = u"Incluído por"_s,
             .kind = reg::Audit{.userColumn = u"CRIACAO_USU_ID"_s, .dateColumn = u"CRIACAO_DATA"_s},
             .write = reg::Write::Never, .readOnly = true},
            {.name = u"edtAlteradoPor"_s, .label = u"Alterado por"_s,
             .kind = reg::Audit{.userColumn = u"ALTERACAO_USU_ID"_s, .dateColumn = u"ALTERACAO_DATA"_s},
             .write = reg::Write::Never, .readOnly = true, .sameRow = true},
        },
        .references = {{.table = u"GRUPO_USUARIO"_s, .column = u"ID_EMPRESA"_s, .what = u"grupos de usuários"_s}},
    };
    return spec;
}

TfrmCadastroEmpresas::TfrmCadastroEmpresas(AppContext& ctx, int modulo, QWidget* parent)
    : RegisterWindow(ctx, registerSpec(), modulo, parent)
{
}

bool TfrmCadastroEmpresas::prepareSave()
{
    auto* fantasia = qobject_cast<QLineEdit*>(editor(u"edtNomeFantasia"));
    if (Alltrim(fantasia->text()).isEmpty())
        fantasia->setText(qobject_cast<QLineEdit*>(editor(u"edtRazaoSocial"))->text());
    return true;
}
