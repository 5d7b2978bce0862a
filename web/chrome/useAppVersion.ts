import { useEffect, useState } from 'react';

/** The program's version, asked once; an empty text when it cannot be read. */
export function useAppVersion(getAppVersion: () => Promise<unknown>): string {
  const [version, setVersion] = useState('');
  useEffect(() => {
    let current = true;
    getAppVersion().then(
      (value) => current && setVersion(typeof value === 'string' ? value : ''),
      () => current && setVersion(''),
    );
    return () => {
      current = false;
    };
    // Asked once for the life of the page: the page hands over one fixed function.
  }, [getAppVersion]);
  return version;
}
