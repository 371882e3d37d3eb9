#!/usr/bin/python3
"""Writes the certificates of the extra-root table into the folder given:
an extra root and an unrelated one, and leaves signed by them."""
import datetime
import pathlib
import sys

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import NameOID

NOW = datetime.datetime.now(datetime.timezone.utc)
DAY = datetime.timedelta(days=1)


def name(common):
    return x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, common)])


def authority(common):
    key = ec.generate_private_key(ec.SECP256R1())
    certificate = (x509.CertificateBuilder().subject_name(name(common)).issuer_name(name(common))
                   .public_key(key.public_key()).serial_number(x509.random_serial_number())
                   .not_valid_before(NOW - DAY).not_valid_after(NOW + 3650 * DAY)
                   .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
                   .add_extension(x509.KeyUsage(False, False, False, False, False, True, True, False, False),
                                  critical=True)
                   .sign(key, hashes.SHA256()))
    return key, certificate


def leaf(issuer, host, start, end):
    issuer_key, issuer_certificate = issuer
    key = ec.generate_private_key(ec.SECP256R1())
    return (x509.CertificateBuilder().subject_name(name(host)).issuer_name(issuer_certificate.subject)
            .public_key(key.public_key()).serial_number(x509.random_serial_number())
            .not_valid_before(start).not_valid_after(end)
            .add_extension(x509.SubjectAlternativeName([x509.DNSName(host)]), critical=False)
            .add_extension(x509.ExtendedKeyUsage([x509.oid.ExtendedKeyUsageOID.SERVER_AUTH]), critical=False)
            .sign(issuer_key, hashes.SHA256()))


def main(folder):
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    extra = authority("Extra Root")
    unrelated = authority("Unrelated Root")
    files = {
        "extra-root.pem": extra[1],
        "unrelated-root.pem": unrelated[1],
        "service.pem": leaf(extra, "calendar.example", NOW - DAY, NOW + 365 * DAY),
        "other-host.pem": leaf(extra, "elsewhere.example", NOW - DAY, NOW + 365 * DAY),
        "unrelated.pem": leaf(unrelated, "calendar.example", NOW - DAY, NOW + 365 * DAY),
        "expired.pem": leaf(extra, "calendar.example", NOW - 400 * DAY, NOW - 30 * DAY),
    }
    for file_name, certificate in files.items():
        (folder / file_name).write_bytes(certificate.public_bytes(serialization.Encoding.PEM))


if __name__ == "__main__":
    main(sys.argv[1])
