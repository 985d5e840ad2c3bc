#pragma once
// Internal to the database layer: the one place where Firebird values become the program's text
// (Brazilian conventions, WIN1252 decoded) and where parameter values become input messages.

#include "db/FbConexao.h"
#include "db/fb_cliente.h"

#include <memory>
#include <vector>

namespace tcero::fb {

/// Text of a scaled integer: "," as decimal separator, no trailing zeros after it ("150", "125,5").
QString TextoEscalado(std::int64_t valor, int escala);

/// Text of a binary floating-point value: up to 15 significant digits, "," as decimal separator.
QString TextoFlutuante(double valor);

/// The same two conversions into `destino`, reusing its storage.
void TextoEscaladoEm(QString& destino, std::int64_t valor, int escala);
void TextoFlutuanteEm(QString& destino, double valor);

/// An input message and its buffer.
struct MensagemEntrada {
    Ref<Firebird::IMessageMetadata> meta;
    std::vector<unsigned char> buffer;
    unsigned char* dados() { return buffer.empty() ? nullptr : buffer.data(); }
};

/// Builds the input message for the parameters. Throws DatabaseError when their number differs
/// from what the statement expects.
MensagemEntrada MontarEntrada(Cliente& cliente, Firebird::IMessageMetadata* esperado, const FbParametros& parametros);

/// Reads rows of one statement's output message into FbLinha values.
class LeitorSaida {
public:
    LeitorSaida() = default;
    /// `nomePadrao` names the result when none of its columns comes from a table.
    LeitorSaida(Cliente& cliente, Ref<Firebird::IMessageMetadata> meta, bool aparaChar, const QString& nomePadrao = {});

    Firebird::IMessageMetadata* meta() const { return FMeta.get(); }
    unsigned tamanho() const { return FTamanho; }
    int count() const { return static_cast<int>(FColunas.size()); }
    const std::shared_ptr<const FbColunas>& colunas() const { return FNomes; }

    /// The row held in `buffer`. Blobs are read through the attachment and transaction.
    FbLinha Ler(const unsigned char* buffer, Firebird::IAttachment* att, Firebird::ITransaction* tra) const;
    /// The same into `linha`, reusing the storage of its values when it is a row of this reader
    /// (each value is converted once from its type, straight into that storage).
    void LerEm(FbLinha& linha, const unsigned char* buffer, Firebird::IAttachment* att, Firebird::ITransaction* tra) const;

private:
    struct Coluna {
        unsigned tipo = 0;
        int escala = 0;
        unsigned subtipo = 0;
        unsigned tamanho = 0;
        unsigned charset = 0;
        unsigned deslocamento = 0;
        unsigned deslocamentoNulo = 0;
    };
    void Valor(QString& destino, const Coluna& c, const unsigned char* p, Firebird::IAttachment* att,
               Firebird::ITransaction* tra) const;
    QString LerBlob(const unsigned char* id, bool texto, Firebird::IAttachment* att, Firebird::ITransaction* tra) const;

    Cliente* FCliente = nullptr;
    Ref<Firebird::IMessageMetadata> FMeta;
    std::vector<Coluna> FColunas;
    std::shared_ptr<const FbColunas> FNomes = std::make_shared<FbColunas>(QStringList());
    unsigned FTamanho = 0;
    bool FAparaChar = true;
};

} // namespace tcero::fb
